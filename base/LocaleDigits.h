#pragma once

#include <QLocale>
#include <QString>

// The text with its digits 0 to 9 written in the locale's own (Arabic-Indic
// in Egypt): a whole number shown beside the locale's other numbers, in
// one digit script.
QString inLocaleDigits(QString text, const QLocale &locale);
