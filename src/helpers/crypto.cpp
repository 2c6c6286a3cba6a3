#include "crypto.h"

#include "crypto_p.h"
#include "logging_p.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDebug>
#include <QRandomGenerator>
#include <QSettings>
#include <QtEndian>

#include <zlib.h>

#include <atomic>

namespace {
// The key of every cipher text written so far; a deployment may set another through the setting.
constexpr quint64 DefaultKey = 0x5C21A7E94D03B86FULL;
const auto KeySettingOrganization = QStringLiteral("Morvane");
const auto KeySettingApplication = QStringLiteral("OstivShared");
const auto KeySetting = QStringLiteral("CryptoKey");

constexpr char FormatVersion = 3;
enum Flag : quint8 {
    Compressed = 1,
    Checksum16 = 2,
    Sha1Digest = 4,
};
constexpr int Sha1Size = 20;
constexpr int CompressionLevel = 9;

quint8 systemRandomByte()
{
    return quint8(QRandomGenerator::global()->generate() & 0xFF);
}

std::atomic<CryptoPrivate::RandomByteSource> randomByteSource {nullptr};

quint8 randomByte()
{
    const CryptoPrivate::RandomByteSource source = randomByteSource.load();
    return source ? source() : systemRandomByte();
}

quint8 keyByte(quint64 key, int position)
{
    return quint8((key >> (8 * (position % 8))) & 0xFF);
}

// Each chained byte also depends on the one before it, so the random start byte changes them all.
void chain(QByteArray &block, quint64 key)
{
    quint8 previous = 0;
    for (int i = 0; i < block.size(); ++i) {
        const quint8 chained = quint8(block.at(i)) ^ keyByte(key, i) ^ previous;
        block[i] = char(chained);
        previous = chained;
    }
}

void unchain(QByteArray &block, quint64 key)
{
    quint8 previous = 0;
    for (int i = 0; i < block.size(); ++i) {
        const quint8 chained = quint8(block.at(i));
        block[i] = char(chained ^ previous ^ keyByte(key, i));
        previous = chained;
    }
}

quint16 checksum(const QByteArray &payload)
{
    return qChecksum(payload.constData(), uint(payload.size()), Qt::ChecksumIso3309);
}

// Inflates qCompress's form (the inflated size as four big-endian bytes, then a zlib stream) into
// exactly the size it declares, and only up to CryptoPrivate::MaxInflatedSize. qUncompress trusts
// the declared size and grows its buffer for as long as the stream goes on, so a few bytes of
// cipher text could make it allocate gigabytes.
bool inflateBounded(const QByteArray &compressed, QByteArray &inflated)
{
    if (compressed.size() < 4)
        return false;
    const quint32 declared = qFromBigEndian<quint32>(compressed.constData());
    if (declared > quint32(CryptoPrivate::MaxInflatedSize))
        return false;
    inflated.resize(int(declared));
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData() + 4));
    stream.avail_in = uInt(compressed.size() - 4);
    stream.next_out = reinterpret_cast<Bytef *>(inflated.data());
    stream.avail_out = uInt(declared);
    // A stream that wants more room than it declared stops here with Z_BUF_ERROR.
    const bool complete = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.total_out == declared;
    inflateEnd(&stream);
    return complete;
}
} // namespace

QString CryptoPrivate::seal(const QByteArray &payload, quint8 flags, quint8 startByte, quint64 key)
{
    QByteArray block;
    block.reserve(1 + Sha1Size + payload.size());
    block.append(char(startByte));
    if (flags & Checksum16) {
        const quint16 crc = checksum(payload);
        block.append(char(crc >> 8));
        block.append(char(crc & 0xFF));
    } else if (flags & Sha1Digest) {
        block.append(QCryptographicHash::hash(payload, QCryptographicHash::Sha1));
    }
    block.append(payload);
    chain(block, key);

    QByteArray envelope;
    envelope.reserve(2 + block.size());
    envelope.append(FormatVersion);
    envelope.append(char(flags));
    envelope.append(block);
    return QString::fromLatin1(envelope.toBase64());
}

void CryptoPrivate::setRandomByteSource(RandomByteSource source)
{
    randomByteSource.store(source);
}

quint64 Crypto::getKey()
{
    const QSettings settings(QSettings::SystemScope, KeySettingOrganization, KeySettingApplication);
    const QVariant value = settings.value(KeySetting);
    if (!value.isValid())
        return DefaultKey;
    bool ok = false;
    const quint64 key = value.toString().trimmed().toULongLong(&ok, 0);
    if (!ok) {
        qCWarning(lcCrypto, "The CryptoKey setting is not a 64-bit number; the built-in key is used.");
        return DefaultKey;
    }
    return key;
}

QString Crypto::encryptToString(const QString &text)
{
    QByteArray payload = text.toUtf8();
    quint8 flags = Checksum16;
    const QByteArray compressed = qCompress(payload, CompressionLevel);
    if (compressed.size() < payload.size()) {
        payload = compressed;
        flags |= Compressed;
    }
    return CryptoPrivate::seal(payload, flags, randomByte(), getKey());
}

QString Crypto::decryptToString(const QString &cipherText)
{
    const QByteArray envelope = QByteArray::fromBase64(cipherText.toLatin1());
    if (envelope.size() < 3)
        return QString();
    if (envelope.at(0) != FormatVersion) {
        qCWarning(lcCrypto, "Invalid version or not a cyphertext.");
        return QString();
    }
    const quint8 flags = quint8(envelope.at(1));
    QByteArray block = envelope.mid(2);
    unchain(block, getKey());
    QByteArray payload = block.mid(1); // past the random start byte

    if (flags & Checksum16) {
        if (payload.size() < 2)
            return QString();
        const quint16 stored = quint16((quint8(payload.at(0)) << 8) | quint8(payload.at(1)));
        payload.remove(0, 2);
        if (checksum(payload) != stored)
            return QString();
    } else if (flags & Sha1Digest) {
        if (payload.size() < Sha1Size)
            return QString();
        const QByteArray stored = payload.left(Sha1Size);
        payload.remove(0, Sha1Size);
        if (QCryptographicHash::hash(payload, QCryptographicHash::Sha1) != stored)
            return QString();
    }
    if (flags & Compressed) {
        QByteArray inflated;
        if (!inflateBounded(payload, inflated))
            return QString();
        payload = inflated;
    }
    // The whole payload: a text may hold U+0000, and stopping there would cut it short.
    return QString::fromUtf8(payload.constData(), payload.size());
}
