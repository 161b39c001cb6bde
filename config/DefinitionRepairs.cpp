/*
 * Lists repairs of loaded definitions in validation's error list and marks the data file, when
 * there is one, modified.
 */
#include "config/DefinitionRepairs.h"

#include "config/TvoDF.h"
#include "config/TvoDV.h"

namespace DefinitionRepairs {

TvoDV &validation()
{
    if (!DV)
        DV = std::make_unique<TvoDV>();
    return *DV;
}

void record(int i, const QString &field)
{
    TvoDV &dv = validation();
    dv.AddDFVErr(i, field, dv.LastDFVErrDetails);
    markModified();
}

void markModified()
{
    if (DF)
        DF->setModified(true);
}

void cutTooLong(int i, const QString &label, QString &text, int max)
{
    if (!validation().CheckTooLong(label, text, max))
        return;
    record(i, label);
    text = text.left(max);
}

QString withExtension(const QString &path, const QString &extension)
{
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot in a folder name does not count: in "/a.b/file" the dot is at 2, the name starts at 5,
    // and the extension is appended.
    const QString stem = dot >= nameStart ? path.left(dot) : path;
    return stem + extension;
}

} // namespace DefinitionRepairs
