/*
 * Funnels every get, put and call, whether by name or by dispatch id, into dispatch(), which
 * journals the call, lets an armed fault throw, and only then runs the server's invoke(). Calls by
 * id are first given a member name, so servers, journal and faults all work with names. The id
 * itself is kept on the object while invoke() runs, for handlers that ask how they were called.
 */
#include "platform/automation/AutomationObject.h"

#include <QHash>

#include "platform/automation/AutomationError.h"
#include "platform/automation/CallJournal.h"
#include "platform/automation/FaultInjection.h"

namespace {

QString journalLine(AutomationObject::CallKind kind, const QString &className, const QString &member,
                    const VariantList &arguments, const Variant *value, const QList<int> &secret)
{
    // Indexed by the value of CallKind, so the order here must follow the enum: PropertyGet,
    // PropertyPut, Method.
    static const char *const kPrefixes[] = {"get ", "put ", "call "};
    QStringList shown;
    // A secret argument is masked in place rather than dropped, so the line still shows how many
    // arguments were passed and where.
    for (int i = 0; i < arguments.size(); ++i)
        shown.append(secret.contains(i) ? QStringLiteral("***") : arguments[i].describe());
    QString line = QString::fromLatin1(kPrefixes[static_cast<int>(kind)]) + className + u'.' + member + u'(' +
                   shown.join(QStringLiteral(", ")) + u')';
    if (value)
        line += QStringLiteral(" := ") + value->describe();
    return line;
}

} // namespace

AutomationObject::AutomationObject(QString className) : m_className(std::move(className)) {}

AutomationObject::~AutomationObject() = default;

Variant AutomationObject::get(const QString &member, const VariantList &arguments)
{
    return dispatch(CallKind::PropertyGet, member, arguments, nullptr);
}

void AutomationObject::put(const QString &member, const VariantList &arguments, const Variant &value)
{
    dispatch(CallKind::PropertyPut, member, arguments, &value);
}

Variant AutomationObject::call(const QString &member, const VariantList &arguments)
{
    return dispatch(CallKind::Method, member, arguments, nullptr);
}

std::shared_ptr<AutomationObject> AutomationObject::object(const QString &member, const VariantList &arguments)
{
    // Goes through get(), so it is journaled as a "get " and can be hit by a fault like any other
    // property read.
    return get(member, arguments).toObject();
}

Variant AutomationObject::getById(int dispatchId, const VariantList &arguments)
{
    return dispatch(CallKind::PropertyGet, memberName(dispatchId), arguments, nullptr, dispatchId);
}

void AutomationObject::putById(int dispatchId, const VariantList &arguments, const Variant &value)
{
    dispatch(CallKind::PropertyPut, memberName(dispatchId), arguments, &value, dispatchId);
}

Variant AutomationObject::callById(int dispatchId, const VariantList &arguments)
{
    return dispatch(CallKind::Method, memberName(dispatchId), arguments, nullptr, dispatchId);
}

QString AutomationObject::memberName(int dispatchId) const
{
    // Settled before memberOfDispatchId() is asked, so a server's override cannot give id 0
    // another name.
    if (dispatchId == 0)
        return QStringLiteral("_default");
    const QString name = memberOfDispatchId(dispatchId);
    // An unnamed id 7 becomes "#7", which lower-casing leaves unchanged, so invoke() receives
    // exactly that text.
    return name.isEmpty() ? u'#' + QString::number(dispatchId) : name;
}

QString AutomationObject::memberOfDispatchId(int) const
{
    return {};
}

namespace {

// A member's name in lower case.  Callers name the same few members again
// and again (a run makes hundreds of thousands of calls), so each name is
// lowered once per thread and the lowered text shared after.
QString loweredMemberName(const QString &member)
{
    // Beyond this size a new name is still lowered correctly, just on each call again. The key is
    // the caller's spelling, so "Value" and "VALUE" take two entries.
    constexpr qsizetype kMaxKept = 4096; // names made up at run time stop being kept
    thread_local QHash<QString, QString> lowered;
    if (const auto it = lowered.constFind(member); it != lowered.constEnd())
        return *it;
    QString name = member.toLower();
    if (lowered.size() < kMaxKept)
        lowered.insert(member, name);
    return name;
}

} // namespace

Variant AutomationObject::dispatch(CallKind kind, const QString &member, const VariantList &arguments,
                                   const Variant *value, int dispatchId)
{
    const QString name = loweredMemberName(member);
    // Recorded before the fault check, so a call that an armed fault stops still appears in the
    // journal. The line keeps the caller's spelling, while secretArguments() is asked with the
    // lower-case name.
    if (CallJournal::isRecording())
        CallJournal::record(journalLine(kind, m_className, member, arguments, value, secretArguments(name)));
    if (FaultInjection::anyArmed())
        FaultInjection::check(m_className + u'.' + member);
    // A server may call itself while it handles a call: the outer call's id comes back after.
    struct Restore {
        int &slot;
        int saved;
        // Runs when invoke() throws as well as when it returns. If a call by id 5 calls the same
        // object by name, the id is -1 during the inner call and 5 again afterwards. The object
        // must still exist at this point, because the slot is its own field.
        ~Restore() { slot = saved; }
    } restore{m_callingDispatchId, m_callingDispatchId};
    m_callingDispatchId = dispatchId;
    return invoke(kind, name, arguments, value);
}

QList<int> AutomationObject::secretArguments(const QString &) const
{
    return {};
}

Variant AutomationObject::argument(const VariantList &arguments, int index)
{
    // Callers may pass fewer arguments than a member takes; a position past the end reads the same
    // as one explicitly omitted.
    return index >= 0 && index < arguments.size() ? arguments[index] : Variant::missing();
}

bool AutomationObject::isGiven(const VariantList &arguments, int index)
{
    // An argument passed as missing counts as not given, even though its position exists in the
    // list.
    return index >= 0 && index < arguments.size() && !arguments[index].isMissing();
}

void AutomationObject::memberNotFound(const QString &member) const
{
    throw AutomationError(AutomationCode::MemberNotFound,
                          QStringLiteral("%1 has no member %2").arg(m_className, member));
}
