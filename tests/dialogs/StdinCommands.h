#pragma once

// The commands a key test's window program reads from its standard input,
// a line each, while its event loop runs: each non-empty line goes to
// command; at the input's end, atEnd.

#include <QByteArray>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <utility>

#include <unistd.h>

class StdinCommands {
public:
    StdinCommands(std::function<void(const QString &)> command, std::function<void()> atEnd)
        : m_command(std::move(command))
        , m_atEnd(std::move(atEnd))
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, &m_notifier, [this] { read(); });
    }

private:
    void read()
    {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            m_notifier.setEnabled(false);
            m_atEnd();
            return;
        }
        m_input.append(buffer, count);
        for (qsizetype end = m_input.indexOf('\n'); end >= 0; end = m_input.indexOf('\n')) {
            const QString line = QString::fromUtf8(m_input.left(end)).trimmed();
            m_input.remove(0, end + 1);
            if (!line.isEmpty())
                m_command(line);
        }
    }

    std::function<void(const QString &)> m_command;
    std::function<void()> m_atEnd;
    QSocketNotifier m_notifier{STDIN_FILENO, QSocketNotifier::Read};
    QByteArray m_input;
};
