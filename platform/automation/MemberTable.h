#pragma once

#include "platform/automation/AutomationObject.h"

#include <QHash>
#include <QString>

#include <initializer_list>

// One call of a member as a server object's invoke() receives it; member is in lower case.
struct MemberCall {
    AutomationObject::CallKind kind;
    const QString &member;
    const VariantList &arguments;
    const Variant *value;

    bool isPut() const { return kind == AutomationObject::CallKind::PropertyPut; }
};

// A server object class's members: name to handler, one static table per
// class.  Names are matched without regard to case, as late-bound clients
// call them; several names may share one handler (a handler that must tell
// them apart reads MemberCall::member).
template <class Object>
class MemberTable {
public:
    using Handler = Variant (Object::*)(const MemberCall &);
    struct Row {
        const char *name;
        Handler handler;
    };

    MemberTable(std::initializer_list<Row> rows)
    {
        for (const Row &row : rows)
            m_handlers.insert(QString::fromLatin1(row.name).toLower(), row.handler);
    }

    // The member's handler, or null when the class has no member of that name.
    Handler find(const QString &member) const { return m_handlers.value(member.toLower(), nullptr); }

    // Hands the call to the member's handler; an unknown member raises DISP_E_MEMBERNOTFOUND.
    Variant invoke(Object &object, AutomationObject::CallKind kind, const QString &member, const VariantList &arguments,
                   const Variant *value) const
    {
        const Handler handler = find(member);
        if (!handler)
            object.memberNotFound(member);
        return (object.*handler)(MemberCall{kind, member, arguments, value});
    }

private:
    QHash<QString, Handler> m_handlers;
};
