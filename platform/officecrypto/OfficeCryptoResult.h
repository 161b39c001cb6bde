#pragma once

#include <QString>

#include <optional>
#include <utility>

// How an attempt to open an encrypted workbook ended.  The workbook server
// maps each failure to the error its callers expect.
enum class OfficeCryptoStatus {
    Decrypted,
    NotEncrypted,          // no compound file, or one without an encrypted package (a legacy .xls)
    PasswordRequired,      // encrypted, and the empty password does not open it
    WrongPassword,
    DamagedContainer,      // the container or the encryption description is broken or truncated
    UnsupportedEncryption, // a valid file whose cipher, hash or key kind is not one we read
};

// The user's text for a failure; `detail` (our own words, never file content
// or a password) says which part of the file is at fault.
QString officeCryptoMessage(OfficeCryptoStatus status, const QString &detail = {});

// A value, or a failure with its status and the user's text.
template <typename T>
class OfficeCryptoResult {
public:
    OfficeCryptoResult(T value) : m_value(std::move(value)) {}

    static OfficeCryptoResult failure(OfficeCryptoStatus status, const QString &detail = {})
    {
        return OfficeCryptoResult(status, officeCryptoMessage(status, detail));
    }
    static OfficeCryptoResult damaged(const QString &detail) { return failure(OfficeCryptoStatus::DamagedContainer, detail); }
    static OfficeCryptoResult unsupported(const QString &detail) { return failure(OfficeCryptoStatus::UnsupportedEncryption, detail); }

    // Carries another result's failure over to this type.
    template <typename U>
    static OfficeCryptoResult failureOf(const OfficeCryptoResult<U> &other)
    {
        return OfficeCryptoResult(other.status(), other.error());
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    OfficeCryptoStatus status() const { return m_status; }
    const QString &error() const { return m_error; }
    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T *operator->() const { return &*m_value; }
    const T &operator*() const { return *m_value; }

private:
    OfficeCryptoResult(OfficeCryptoStatus status, QString error) : m_status(status), m_error(std::move(error)) {}

    std::optional<T> m_value;
    OfficeCryptoStatus m_status = OfficeCryptoStatus::Decrypted;
    QString m_error;
};
