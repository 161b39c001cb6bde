/*
 * Exercises the automation layer through a small scripted server object: error texts, variants,
 * member calls by name or id, the call journal, injected faults, and servers found by name. A call
 * passes from the public put, get and call methods of the base class to the object's own invoke,
 * which sees member names in lower case. Journal, armed faults, registered classes and running
 * objects are reached through static calls and outlast a single test. The fixture therefore resets
 * three of them after each test, and the registry test removes its own class.
 */
#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationObject.h"
#include "platform/automation/CallJournal.h"
#include "platform/automation/FaultInjection.h"
#include "platform/automation/RunningObjectTable.h"
#include "platform/automation/ServerRegistry.h"

#include <gtest/gtest.h>

namespace {

// A tiny server object: a property, a method that joins its arguments, and a
// login method whose second argument is a password.
class Probe : public AutomationObject {
public:
    // The name given here is what className() returns and what journal lines and fault names start
    // with, as in Probe.Login.
    Probe() : AutomationObject(QStringLiteral("Probe")) {}
    Variant caption;

protected:
    // Names are compared in lower case only, so this relies on the base class folding them:
    // Caption and CAPTION both arrive as caption.
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        if (member == u"caption") {
            // The value pointer is read for a put alone; any other kind of call goes straight to
            // returning the caption.
            if (kind == CallKind::PropertyPut)
                caption = *value;
            return caption;
        }
        if (member == u"join") {
            QStringList parts;
            // Omitted arguments keep their place as a dash, so 1, missing, "z" gives "1,-,z", and
            // a call without arguments gives an empty text.
            for (const Variant &v : arguments)
                parts.append(v.isMissing() ? QStringLiteral("-") : v.toText());
            return parts.join(u',');
        }
        if (member == u"login")
            return true;
        // An id for which memberOfDispatchId has no name arrives as # and the decimal id.
        if (member == u"#2273") // a member known by its id alone
            return QStringLiteral("by id");
        // Leaves by throwing an AutomationError with MemberNotFound, so no return follows.
        memberNotFound(member);
    }
    // An empty result means the id has no name. Id 7 goes on as Caption, while id 9 becomes #9,
    // which invoke rejects.
    QString memberOfDispatchId(int dispatchId) const override
    {
        return dispatchId == 7 ? QStringLiteral("Caption") : QString();
    }
    // Positions count from zero: 1 masks the password and leaves the user name readable in the
    // journal.
    QList<int> secretArguments(const QString &member) const override
    {
        return member == u"login" ? QList<int>{1} : QList<int>{};
    }
};

class AutomationCoreTest : public ::testing::Test {
protected:
    // Runs even when a test stops at a fatal check, so a fault armed without end or a journal
    // still recording can't spill into the next test.
    void TearDown() override
    {
        FaultInjection::clear();
        CallJournal::stop();
        CallJournal::clear();
        RunningObjectTable::clear();
    }
};

TEST_F(AutomationCoreTest, ErrorMessagesTakeTheFormsCallersCompare)
{
    struct Case {
        quint32 code;
        const char *description;
        const char *message;
    } const cases[] = {
        {AutomationCode::SheetBusy, "", "OLE error 800AC472"},
        {AutomationCode::SheetCallFailed, "", "OLE error 800A03EC"},
        {0x0000abcd, nullptr, "OLE error 0000ABCD"},
        {AutomationCode::TypeMismatch, "", "Type mismatch"},
        {AutomationCode::SheetCallFailed, "The file could not be found. \r\n..", "The file could not be found"},
    };
    // A null description becomes a null QString and, like an empty one, leaves the message to the
    // code. A given description wins, but loses its trailing blanks, line breaks and full stops.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const AutomationError error(c.code, QString::fromUtf8(c.description));
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(error.code(), c.code);
        EXPECT_STREQ(error.what(), c.message);
    }
}

TEST_F(AutomationCoreTest, VariantsConvertAndCompare)
{
    EXPECT_TRUE(Variant::missing().isMissing());
    EXPECT_EQ(Variant::missing().errorCode(), AutomationCode::ParamNotFound);
    EXPECT_FALSE(Variant::error(0x800A07FA).isMissing());
    // Automation represents true as -1, not 1.
    EXPECT_EQ(Variant(true).toDouble(), -1.0);
    // Currency is built from a whole number of ten-thousandths, so 12345 means 1.2345.
    EXPECT_EQ(Variant::currency(12345).toDouble(), 1.2345);
    EXPECT_EQ(Variant(QStringLiteral(" 12.5 ")).toDouble(), 12.5);
    EXPECT_EQ(Variant(0.1 + 0.2).toText(), QStringLiteral("0.3"));
    EXPECT_EQ(Variant(1e20).toText(), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(Variant(1.5e-7).toText(), QStringLiteral("0.00000015"));
    // The whole part of a date counts days and the fraction is the time, so .5 is noon.
    EXPECT_EQ(Variant::date(45000.5).toText(), QStringLiteral("2023-03-15T12:00:00"));
    EXPECT_EQ(Variant().toText(), QString());
    EXPECT_THROW(Variant(QStringLiteral("abc")).toDouble(), AutomationError);
    EXPECT_THROW(Variant::null().toText(), AutomationError);
    // The type takes part in the comparison: an integer 1 and a double 1.0 differ.
    EXPECT_NE(Variant(1), Variant(1.0));

    // Rows and columns count from 1, so with three rows both 0 and 4 are out of range.
    VariantArray block(3, 1);
    block.set(2, 1, Variant(QStringLiteral("x")));
    EXPECT_EQ(block.at(2, 1), Variant(QStringLiteral("x")));
    EXPECT_TRUE(block.at(1, 1).isEmpty());
    EXPECT_THROW(block.at(0, 1), AutomationError);
    EXPECT_THROW(block.at(4, 1), AutomationError);
    const Variant wrapped(block);
    EXPECT_EQ(wrapped.array().rowCount(), 3);
}

TEST_F(AutomationCoreTest, ObjectsAreCalledByNameWithoutRegardToCase)
{
    auto probe = std::make_shared<Probe>();
    probe->put(QStringLiteral("Caption"), QStringLiteral("Hello"));
    EXPECT_EQ(probe->get(QStringLiteral("CAPTION")).toText(), QStringLiteral("Hello"));
    EXPECT_EQ(probe->call(QStringLiteral("Join"), {1, Variant::missing(), QStringLiteral("z")}).toText(),
              QStringLiteral("1,-,z"));
    probe->putById(7, {}, QStringLiteral("Seven"));
    EXPECT_EQ(probe->getById(7), Variant(QStringLiteral("Seven")));
    EXPECT_EQ(probe->callById(2273), Variant(QStringLiteral("by id")));
    EXPECT_THROW(probe->callById(9), AutomationError);
    try {
        probe->call(QStringLiteral("Nothing"));
        // Reached only if the call returns instead of throwing.
        FAIL();
    } catch (const AutomationError &error) {
        EXPECT_EQ(error.code(), AutomationCode::MemberNotFound);
    }
}

TEST_F(AutomationCoreTest, JournalRecordsCallsButNeverSecrets)
{
    auto probe = std::make_shared<Probe>();
    probe->put(QStringLiteral("Caption"), 1); // not recording yet
    CallJournal::start();
    probe->call(QStringLiteral("Login"), {QStringLiteral("user"), QStringLiteral("s3cret"), Variant::missing()});
    probe->put(QStringLiteral("Caption"), QStringLiteral("x"));
    const QStringList lines = CallJournal::lines();
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("call Probe.Login(\"user\", ***, <missing>)"));
    EXPECT_EQ(lines[1], QStringLiteral("put Probe.Caption() := \"x\""));
    EXPECT_FALSE(CallJournal::lines().join(u' ').contains(QStringLiteral("s3cret")));
}

TEST_F(AutomationCoreTest, ArmedFaultsFailTheMemberAsOftenAsAsked)
{
    auto probe = std::make_shared<Probe>();
    // Fault names ignore case too. With a count of 2 the first two calls fail and the third goes
    // through.
    FaultInjection::busyOn(QStringLiteral("probe.join"), 2);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            probe->call(QStringLiteral("Join"));
            FAIL();
        } catch (const AutomationError &error) {
            EXPECT_EQ(error.message().toUpper(), QStringLiteral("OLE ERROR 800AC472"));
        }
    }
    EXPECT_NO_THROW(probe->call(QStringLiteral("Join")));
    // A count of -1 doesn't run out as a positive one does; TearDown disarms it.
    FaultInjection::failOn(QStringLiteral("Probe.Caption"), AutomationError(AutomationCode::Fail), -1);
    EXPECT_THROW(probe->get(QStringLiteral("Caption")), AutomationError);
    EXPECT_THROW(probe->get(QStringLiteral("Caption")), AutomationError);
}

TEST_F(AutomationCoreTest, ServersAreFoundByProgIdOrClassAndRegisteredWhileRunning)
{
    ServerRegistry::registerClass(QStringLiteral("Probe.Application"), QStringLiteral("{11111111-0000-0000-0000-000000000001}"),
                                  [] { return std::make_shared<Probe>(); });
    EXPECT_EQ(ServerRegistry::create(QStringLiteral("{11111111-0000-0000-0000-000000000001}"))->className(),
              QStringLiteral("Probe"));
    EXPECT_NE(ServerRegistry::create(QStringLiteral("probe.application")), nullptr);
    try {
        ServerRegistry::create(QStringLiteral("Nothing.Application"));
        FAIL();
    } catch (const AutomationError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Class not registered"));
    }
    // A fault named by the ProgId alone, with no member, hits the creation of the server.
    FaultInjection::failOn(QStringLiteral("Probe.Application"), AutomationError(AutomationCode::AccessDenied));
    EXPECT_THROW(ServerRegistry::create(QStringLiteral("Probe.Application")), AutomationError);
    ServerRegistry::unregisterClass(QStringLiteral("Probe.Application"));

    auto running = std::make_shared<Probe>();
    // The running table is independent of the registry: the class was unregistered just above, yet
    // its object is found, and it is the same instance.
    RunningObjectTable::registerObject(QStringLiteral("Probe.Application"), running);
    EXPECT_TRUE(RunningObjectTable::isRunning(QStringLiteral("PROBE.APPLICATION")));
    EXPECT_EQ(RunningObjectTable::activeObject(QStringLiteral("probe.application")), running);
    RunningObjectTable::revokeServer(QStringLiteral("Probe.Application"));
    EXPECT_FALSE(RunningObjectTable::isRunning(QStringLiteral("Probe.Application")));
}

} // namespace
