#pragma once

#include <QString>

// The project details of one definition: three free texts printed in the
// headings of the reports.  Each is kept trimmed, at most 255 characters.
class TvoPD {
public:
    static constexpr int MaxLength = 255;

    TvoPD() { SetDefaults(); }

    void SetDefaults();
    void Reset() { SetDefaults(); }

    QString getProjectTitle() const;
    QString getProjectNumber() const;
    QString getProjectClient() const;
    void setProjectTitle(const QString &value);
    void setProjectNumber(const QString &value);
    void setProjectClient(const QString &value);

    void LoadDF(int i);
    void LoadDFKelo(int i);
    void LoadDFVastel(int i);
    void SaveDF(int i) const;
    void ValidateDF(int i);

private:
    void loadFrom(const QString &section);

    QString m_projectTitle;
    QString m_projectNumber;
    QString m_projectClient;
};
