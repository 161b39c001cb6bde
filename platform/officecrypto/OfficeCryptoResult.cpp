/*
 * Turns the outcome of an attempt to open an encrypted workbook into the sentence the user reads;
 * OfficeCryptoResult::failure calls it and keeps the text beside the status.
 */
#include "platform/officecrypto/OfficeCryptoResult.h"

QString officeCryptoMessage(OfficeCryptoStatus status, const QString &detail)
{
    switch (status) {
    case OfficeCryptoStatus::Decrypted:
        return {};
    case OfficeCryptoStatus::NotEncrypted:
        return QStringLiteral("The file is not an encrypted workbook.");
    case OfficeCryptoStatus::PasswordRequired:
        return QStringLiteral("The workbook is protected by a password. Enter its open password.");
    case OfficeCryptoStatus::WrongPassword:
        return QStringLiteral("The password does not open the workbook. Check the open password; "
                              "passwords are case-sensitive.");
    // This text and the next one enclose detail in parentheses, so both need a non-empty one; the
    // other statuses ignore it.
    case OfficeCryptoStatus::DamagedContainer:
        return QStringLiteral("The encrypted workbook is damaged and cannot be opened (") + detail
               + QStringLiteral(").");
    case OfficeCryptoStatus::UnsupportedEncryption:
        return QStringLiteral("The workbook is encrypted in a way that cannot be opened (") + detail
               + QStringLiteral("). Save it again with an open password in a current spreadsheet program.");
    }
    return {};
}
