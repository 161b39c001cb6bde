#pragma once

#include "platform/automation/Variant.h"

#include <QString>

#include <memory>

// An object of a server's object model, called by name as a late-bound
// automation client calls it: get or put a property, call a method, each with
// positional variant arguments (an omitted optional one is Variant::missing()).
// Names are compared without regard to case.
//
// Every call goes through get/put/call, which
//  1. records the call in the CallJournal (arguments a member declares secret,
//     such as passwords, are recorded as "***"),
//  2. raises a fault that a test armed for "Class.Member" (FaultInjection),
//  3. hands the call to the object's invoke().
// A server object implements invoke() and raises AutomationError for an
// unknown member (DISP_E_MEMBERNOTFOUND), a wrong argument or a failed action.
class AutomationObject : public std::enable_shared_from_this<AutomationObject> {
public:
    enum class CallKind { PropertyGet, PropertyPut, Method };

    explicit AutomationObject(QString className);
    virtual ~AutomationObject();
    AutomationObject(const AutomationObject &) = delete;
    AutomationObject &operator=(const AutomationObject &) = delete;

    const QString &className() const { return m_className; }

    Variant get(const QString &member, const VariantList &arguments = {});
    void put(const QString &member, const Variant &value) { put(member, {}, value); }
    void put(const QString &member, const VariantList &arguments, const Variant &value);
    Variant call(const QString &member, const VariantList &arguments = {});

    // Convenience for chains: get(member, arguments) as an object.
    std::shared_ptr<AutomationObject> object(const QString &member, const VariantList &arguments = {});

    // Late-bound calls by dispatch id.  The id is turned into the member's
    // name (memberOfDispatchId); an id the object has no name for is called
    // as the member "#<id>", so a server may implement members by id alone.
    // Id 0 is the default member ("_default").
    Variant getById(int dispatchId, const VariantList &arguments = {});
    void putById(int dispatchId, const VariantList &arguments, const Variant &value);
    Variant callById(int dispatchId, const VariantList &arguments = {});

protected:
    // member is in lower case; value is the assigned value of a put, else null.
    virtual Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) = 0;
    // The positions (0-based) of a member's arguments that the journal must not show.
    virtual QList<int> secretArguments(const QString &member) const;
    // The name of the member with that dispatch id; empty when the object names none.
    virtual QString memberOfDispatchId(int dispatchId) const;

    // The dispatch id the call being handled was made by; -1 for a call by name.
    int callingDispatchId() const { return m_callingDispatchId; }

    // The argument at index, or missing when it was not passed.
    static Variant argument(const VariantList &arguments, int index);
    static bool isGiven(const VariantList &arguments, int index);
    [[noreturn]] void memberNotFound(const QString &member) const;

private:
    template <class Object>
    friend class MemberTable; // reports the members it has no handler for
    Variant dispatch(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value,
                     int dispatchId = -1);
    QString memberName(int dispatchId) const;
    QString m_className;
    int m_callingDispatchId = -1;
};
