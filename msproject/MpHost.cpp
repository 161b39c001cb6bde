/*
 * Forwards the calls of the Project reader to the program's message loop, progress window,
 * preferences and active definition. Callers reach it through mpHost(), which gives the installed
 * replacement or, without one, the default object. The class keeps no state of its own, so each
 * call acts on whatever is current at that moment.
 */
#include "msproject/MpHost.h"

#include "config/TvoSD.h"
#include "config/TvoSDs.h"

#include "core/ProgressWindow.h"
#include "core/TvoUP.h"
#include "core/UserInterface.h"

void MpHost::processMessages()
{
    userInterface().processEvents();
}

bool MpHost::cancelled() const
{
    return UF_Progress().Cancelled();
}

void MpHost::setCancelled(bool value)
{
    UF_Progress().setCancelled(value);
}

void MpHost::startStepBar(int maximum)
{
    UF_Progress().StartStepBar(maximum);
}

void MpHost::addProgressStep(const QString &text)
{
    UF_Progress().AddProgressStep(text);
}

void MpHost::updateLastStep(const QString &text)
{
    UF_Progress().UpdateLastStep(text);
}

void MpHost::appendLastStep(const QString &text)
{
    UF_Progress().AppendLastStep(text);
}

int MpHost::importTaskFldValueCount() const
{
    // Without loaded preferences the count is 3.
    return UP ? UP->ImportTaskFldValueCount : 3;
}

namespace {
// Looked up again for each write, so the active definition must not change during a read, or its
// lists would be split between two definitions.
TvoSD *activeDefinition()
{
    return SDs ? SDs->activeItem() : nullptr;
}
} // namespace

void MpHost::setFL_Count(int count) { if (TvoSD *sd = activeDefinition()) sd->setFL_Count(count); }
void MpHost::setFL_TaskFld(int field, const QString &name) { if (TvoSD *sd = activeDefinition()) sd->setFL_TaskFld(field, name); }
void MpHost::setFL_TaskFldDesc(int field, const QString &description)
{
    if (TvoSD *sd = activeDefinition())
        sd->setFL_TaskFldDesc(field, description);
}
void MpHost::setFL_TaskFldValue(int field, int sample, const QString &value)
{
    if (TvoSD *sd = activeDefinition())
        sd->setFL_TaskFldValue(field, sample, value);
}
void MpHost::setVL_TaskFldValCount(int slot, int count) { if (TvoSD *sd = activeDefinition()) sd->setVL_TaskFldValCount(slot, count); }
void MpHost::setVL_TaskFldValue(int slot, int entry, const QString &value)
{
    if (TvoSD *sd = activeDefinition())
        sd->setVL_TaskFldValue(slot, entry, value);
}

namespace {
MpHost defaultHost;
MpHost *installedHost = nullptr;
} // namespace

MpHost &mpHost()
{
    return installedHost ? *installedHost : defaultHost;
}

// Only the pointer is stored and it is not deleted here: the caller keeps ownership and must
// restore the default before destroying its host.
void setMpHost(MpHost *host)
{
    installedHost = host;
}
