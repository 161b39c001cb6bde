#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

#include <cstdint>

// Reads little-endian fields from untrusted bytes.  A read past the end
// yields zeros and marks the reader failed, so a parser reads a whole
// structure and checks `failed()` once.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView data, qsizetype offset = 0) : m_data(data), m_offset(offset) {}

    bool failed() const { return m_failed; }
    qsizetype offset() const { return m_offset; }
    qsizetype remaining() const { return m_offset <= m_data.size() ? m_data.size() - m_offset : 0; }

    std::uint16_t u16() { return take<std::uint16_t>(); }
    std::uint32_t u32() { return take<std::uint32_t>(); }
    std::uint64_t u64() { return take<std::uint64_t>(); }

    QByteArrayView bytes(qsizetype length)
    {
        if (!fits(length))
            return {};
        QByteArrayView part = m_data.sliced(m_offset, length);
        m_offset += length;
        return part;
    }

    void skip(qsizetype length)
    {
        if (fits(length))
            m_offset += length;
    }

    // Reads a field at an absolute offset without moving; zero when it lies outside.
    static std::uint32_t u32At(QByteArrayView data, qsizetype offset)
    {
        ByteReader reader(data, offset);
        return reader.u32();
    }
    static std::uint16_t u16At(QByteArrayView data, qsizetype offset)
    {
        ByteReader reader(data, offset);
        return reader.u16();
    }
    static std::uint64_t u64At(QByteArrayView data, qsizetype offset)
    {
        ByteReader reader(data, offset);
        return reader.u64();
    }

private:
    bool fits(qsizetype length)
    {
        if (m_failed || length < 0 || m_offset < 0 || m_offset > m_data.size() || length > m_data.size() - m_offset) {
            m_failed = true;
            return false;
        }
        return true;
    }

    template <typename T>
    T take()
    {
        if (!fits(qsizetype(sizeof(T))))
            return 0;
        T value = qFromLittleEndian<T>(m_data.data() + m_offset);
        m_offset += qsizetype(sizeof(T));
        return value;
    }

    QByteArrayView m_data;
    qsizetype m_offset = 0;
    bool m_failed = false;
};
