#ifndef OSTIV_OUTPUTFILE_H
#define OSTIV_OUTPUTFILE_H

#include <QByteArray>
#include <QString>

class QIODevice;

namespace OutputFile {
/**
 * Writes @p data to @p path: a regular file (or a new one) whole or not at all, through a temporary
 * file renamed over it only once every byte is on disk; anything else (a device, a FIFO) is written
 * in place and never replaced. @return an empty text, or why nothing usable was written.
 */
QString write(const QString &path, const QByteArray &data);
} // namespace OutputFile

namespace InputFile {
/** The most any command reads into memory: far beyond a real document, far below the machine's memory. */
constexpr qint64 Limit = 64 * 1024 * 1024;
/**
 * Reads @p in to its end, at most Limit bytes. @return false when there was more (then @p data is
 * incomplete and the caller refuses the input).
 */
bool readAll(QIODevice &in, QByteArray *data);
} // namespace InputFile

#endif
