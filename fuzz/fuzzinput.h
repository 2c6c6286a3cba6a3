#ifndef FUZZINPUT_H
#define FUZZINPUT_H

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

/** Takes typed values off the front of a fuzzer's input; past its end every value is empty. */
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool atEnd() const { return m_position >= m_size; }
    uint8_t byte() { return atEnd() ? 0 : m_data[m_position++]; }
    /** Up to @p most bytes, as many as the next byte asks for. */
    QByteArray bytes(int most)
    {
        const size_t wanted = std::min<size_t>(byte() % (most + 1), m_size - std::min(m_position, m_size));
        const QByteArray result(reinterpret_cast<const char *>(m_data + m_position), int(wanted));
        m_position += wanted;
        return result;
    }
    QString text(int most) { return QString::fromUtf8(bytes(most)); }
    /** Whatever is left. */
    QByteArray rest()
    {
        const size_t left = m_size - std::min(m_position, m_size);
        const QByteArray result(reinterpret_cast<const char *>(m_data + m_position), int(left));
        m_position = m_size;
        return result;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_position = 0;
};

#endif
