#pragma once

#include "config/DefinitionFields.h"

#include <QString>

// The project details of one definition: three free texts printed in the
// headings of the reports.  Each is kept trimmed, at most 255 characters.
class TvoPD {
public:
    static constexpr int MaxLength = 255;

    TvoPD() { SetDefaults(); }

    void SetDefaults();
    void Reset() { SetDefaults(); }
    void Assign(const TvoPD &from);

    QString getProjectTitle() const;
    QString getProjectNumber() const;
    QString getProjectClient() const;
    void setProjectTitle(const QString &value);
    void setProjectNumber(const QString &value);
    void setProjectClient(const QString &value);

    // The first edition had no project details: they take their defaults.
    void LoadDF(int i, DataFileEdition edition);
    void SaveDF(int i) const;
    void ValidateDF(int i);

    static const FieldTable<TvoPD> &fields();

private:
    QString m_projectTitle;
    QString m_projectNumber;
    QString m_projectClient;
};
