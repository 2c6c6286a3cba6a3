/*
 * Checks the Crypto string envelope against fixed cipher texts, damaged input and oversized
 * compressed payloads. CryptoPrivate takes a replaceable random-byte source, fed here from
 * fixedByte, which makes encryption repeatable. cleanup clears that source and removes the key
 * setting after every test function. System settings are redirected into a temporary directory
 * before the application starts, so the key can be written and removed freely. MessageCatcher
 * records the log output, which each refusal must leave empty or fill with exactly one warning.
 */
#include "databasetestcase.h" // MessageCatcher

#include "helpers/crypto_p.h"
#include <OstivShared/crypto.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {
// The expected cipher texts were worked out from the format alone, by an independent
// implementation: version 3, flags, then the XOR chain over the random byte, the CRC-16/X-25 of the
// payload (most significant byte first) and the payload (qCompress level 9 when that is shorter).
quint8 fixedByte = 0;
// The start byte that encryption uses while this function is installed as the source; each test
// sets fixedByte before installing it.
quint8 fixedRandomByte()
{
    return fixedByte;
}

// The only warning that decryptToString is expected to log. It is given for text that is not an
// envelope of this format; a damaged envelope logs nothing.
const auto WrongVersion = QStringLiteral("Invalid version or not a cyphertext.");

// Created in initMain and kept for the whole run, so XDG_CONFIG_DIRS keeps naming a directory that
// exists.
std::unique_ptr<QTemporaryDir> systemSettingsDir;

// Writes the CryptoKey system setting, or removes it when given an invalid QVariant. sync writes
// the change out before returning, so a Crypto call made right after reads the new value.
void setKeySetting(const QVariant &value)
{
    QSettings settings(QSettings::SystemScope, QStringLiteral("Morvane"), QStringLiteral("OstivShared"));
    if (value.isValid())
        settings.setValue(QStringLiteral("CryptoKey"), value);
    else
        settings.remove(QStringLiteral("CryptoKey"));
    settings.sync();
}
} // namespace

class tst_Crypto : public QObject
{
    Q_OBJECT
public:
    // System-wide settings are read from here, so the test never depends on the machine's own.
    static void initMain()
    {
        // initMain runs before the application object exists. On Unix-like systems Qt looks up
        // system-scope settings under XDG_CONFIG_DIRS, so every QSettings::SystemScope read lands
        // in this directory.
        systemSettingsDir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_DIRS", systemSettingsDir->path().toLocal8Bit());
    }

private slots:
    void cleanup();
    void encryptsToFixedVectors_data();
    void encryptsToFixedVectors();
    void decryptsEveryIntegrityForm_data();
    void decryptsEveryIntegrityForm();
    void startsEveryCipherTextAnew();
    void rejectsDamagedTextSilently();
    void refusesDecompressionBombs_data();
    void refusesDecompressionBombs();
    void warnsOnForeignText_data();
    void warnsOnForeignText();
    void readsTheKeyFromTheSystemSetting();
};

// Runs after every test function, so no test inherits the fixed byte source or a key setting from
// the one before.
void tst_Crypto::cleanup()
{
    CryptoPrivate::setRandomByteSource(nullptr);
    setKeySetting(QVariant());
}

void tst_Crypto::encryptsToFixedVectors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("randomByte");
    QTest::addColumn<QString>("cipherText");
    QTest::addColumn<int>("flags");

    // Empty text still yields a full envelope, not an empty string. Flags 2 is the CRC form
    // without compression.
    QTest::newRow("empty") << QString() << 0xAB << QStringLiteral("AwLEfH8=") << 2;
    QTest::newRow("short, not compressed") << QStringLiteral("Hi") << 0x00 << QStringLiteral("AwJvrouODg==") << 2;
    QTest::newRow("cyrillic") << QStringLiteral("Смета №7") << 0x5A << QStringLiteral("AwI1CG/yus1Q3AZv7nMqrW62T8A=")
                              << 2;
    // Flags 3 is flags 2 with bit 1 added for compression: 300 repeated letters compress to fewer
    // bytes than they take plain.
    QTest::newRow("long repetitive, compressed") << QStringLiteral("абв").repeated(100) << 0x01
                                                 << QStringLiteral("AwNufVkU/VghBbCzAKyH5swLSn7vAcw+VgquAcGw") << 3;
    QTest::newRow("holding U+0000") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << 0x10
                                    << QStringLiteral("AwJ/HlR4kVQ=") << 2;
}

void tst_Crypto::encryptsToFixedVectors()
{
    QFETCH(QString, text);
    QFETCH(int, randomByte);
    QFETCH(QString, cipherText);
    QFETCH(int, flags);

    fixedByte = quint8(randomByte);
    CryptoPrivate::setRandomByteSource(fixedRandomByte);
    QCOMPARE(Crypto::encryptToString(text), cipherText);
    // Byte 1 of the decoded envelope is the flags byte, so its value can be checked apart from the
    // cipher text.
    QCOMPARE(int(QByteArray::fromBase64(cipherText.toLatin1()).at(1)), flags);
    QCOMPARE(Crypto::decryptToString(cipherText), text);
    // For the U+0000 row the length must stay 3, so the text is not cut short at the embedded
    // zero.
    QCOMPARE(Crypto::decryptToString(cipherText).size(), text.size());
}

void tst_Crypto::decryptsEveryIntegrityForm_data()
{
    QTest::addColumn<QString>("cipherText");
    QTest::addColumn<QString>("text");
    // These forms are never produced by encryptToString here, so only decryption can be checked.
    // Flags 4 carries a SHA-1 digest and flags 0 carries no check at all.
    QTest::newRow("SHA-1 digest (flags 4)")
        << QStringLiteral("AwRc8ASPWjw1ZoY+E4o3BMq8uf/q/xNk2laJ4GP+qd5EySo=") << QStringLiteral("Пароль");
    QTest::newRow("no integrity field (flags 0)") << QStringLiteral("AwAr44ygIOk=") << QStringLiteral("plain");
}

void tst_Crypto::decryptsEveryIntegrityForm()
{
    QFETCH(QString, cipherText);
    QFETCH(QString, text);
    QCOMPARE(Crypto::decryptToString(cipherText), text);
}

void tst_Crypto::startsEveryCipherTextAnew()
{
    // The random start byte changes every following byte; four draws all alike would be a 1 in 2^24 chance.
    const QString text = QStringLiteral("host=db.example user=estimator");
    QSet<QString> cipherTexts;
    for (int i = 0; i < 4; ++i) {
        const QString cipherText = Crypto::encryptToString(text);
        QCOMPARE(Crypto::decryptToString(cipherText), text);
        cipherTexts.insert(cipherText);
    }
    // Without a fixed source, cleanup has cleared it, so the start byte is drawn anew for each
    // call.
    QVERIFY(cipherTexts.size() > 1);
}

void tst_Crypto::rejectsDamagedTextSilently()
{
    MessageCatcher catcher;
    for (const QString &cipherText :
         {QStringLiteral("AwJvrouODg=="), QStringLiteral("AwNufVkU/VghBbCzAKyH5swLSn7vAcw+VgquAcGw")}) {
        const QByteArray envelope = QByteArray::fromBase64(cipherText.toLatin1());
        // Starts past the version and flags bytes, so each damaged byte lies in the random byte,
        // the check or the payload. Flipping bit 0x20 in any one of them must yield empty text.
        for (int i = 2; i < envelope.size(); ++i) {
            QByteArray damaged = envelope;
            damaged[i] = char(damaged.at(i) ^ 0x20);
            QVERIFY2(Crypto::decryptToString(QString::fromLatin1(damaged.toBase64())).isEmpty(),
                     qPrintable(QString::number(i)));
        }
        // Three bytes (version, flags and one more) cannot hold a check value, so the result must
        // be empty.
        QVERIFY(Crypto::decryptToString(QString::fromLatin1(envelope.left(3).toBase64())).isEmpty());
    }
    // Empty input gives empty text and, as the last check shows, no warning.
    QVERIFY(Crypto::decryptToString(QString()).isEmpty());
    QVERIFY(Crypto::decryptToString(QStringLiteral("AwI=")).isEmpty()); // two bytes only
    // Every refusal above is silent: no message of any level was logged.
    QVERIFY(catcher.all().isEmpty());
}

void tst_Crypto::refusesDecompressionBombs_data()
{
    QTest::addColumn<QByteArray>("payload"); // compressed as qCompress writes it: size, then zlib
    QTest::addColumn<bool>("accepted");
    // Overwrites the first four bytes, which are qCompress's big-endian size header, and leaves
    // the zlib stream behind them unchanged.
    const auto withDeclaredSize = [](QByteArray compressed, quint32 size) {
        qToBigEndian(size, compressed.data());
        return compressed;
    };
    const QByteArray atLimit(CryptoPrivate::MaxInflatedSize, 'a');
    const QByteArray overLimit(CryptoPrivate::MaxInflatedSize + 1, 'a');
    // 32 MiB of zeros compresses to a small stream; the row below pairs it with a header that
    // declares only 10 bytes.
    const QByteArray bomb = qCompress(QByteArray(32 << 20, '\0'), 9);
    QTest::newRow("at the limit") << qCompress(atLimit, 9) << true;
    QTest::newRow("one byte over it") << qCompress(overLimit, 9) << false;
    QTest::newRow("4 GB declared, a few bytes sent")
        << withDeclaredSize(qCompress(QByteArray("x")), 0xFFFFFFFFu) << false;
    QTest::newRow("32 MB behind a declared 10 bytes") << withDeclaredSize(bomb, 10) << false;
    // The header declares 4 bytes, but "abc" inflates to 3, so a size that does not match is
    // refused even below the limit.
    QTest::newRow("declared larger than it inflates") << withDeclaredSize(qCompress(QByteArray("abc")), 4) << false;
    QTest::newRow("a size and no stream") << QByteArray("\0\0\0\x05", 4) << false;
}

void tst_Crypto::refusesDecompressionBombs()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, accepted);
    // seal wraps the raw payload with flags 1 | 2, the compressed-with-CRC form of the "long
    // repetitive" row. The check therefore passes, and only the inflation limits can refuse the
    // payload.
    const QString cipherText = CryptoPrivate::seal(payload, 1 | 2, 0x42, 0x5C21A7E94D03B86FULL);
    MessageCatcher catcher;
    const QString text = Crypto::decryptToString(cipherText);
    // An accepted payload inflates to MaxInflatedSize letters 'a', one character each; every
    // refused payload gives empty text.
    QCOMPARE(text.size(), accepted ? CryptoPrivate::MaxInflatedSize : 0);
    QCOMPARE(catcher.all(), QStringList());
}

void tst_Crypto::warnsOnForeignText_data()
{
    QTest::addColumn<QString>("cipherText");
    QByteArray newerVersion = QByteArray::fromBase64("AwJvrouODg==");
    // Byte 0 holds the format version; any value other than 3 must be refused with a warning.
    newerVersion[0] = 4;
    QTest::newRow("another format version") << QString::fromLatin1(newerVersion.toBase64());
    // Text that does not decode as Base64 gets the same warning as a wrong version.
    QTest::newRow("not Base64 at all") << QStringLiteral("hello");
}

void tst_Crypto::warnsOnForeignText()
{
    QFETCH(QString, cipherText);
    MessageCatcher catcher;
    QVERIFY(Crypto::decryptToString(cipherText).isEmpty());
    QCOMPARE(catcher.messages(QtWarningMsg), QStringList {WrongVersion});
}

void tst_Crypto::readsTheKeyFromTheSystemSetting()
{
    fixedByte = 0;
    CryptoPrivate::setRandomByteSource(fixedRandomByte);
    setKeySetting(QStringLiteral("0x0123456789ABCDEF"));
    // With the same text and start byte as the "short, not compressed" row, the configured key
    // gives a different envelope.
    QCOMPARE(Crypto::encryptToString(QStringLiteral("Hi")), QStringLiteral("AwLvW9YXGQ=="));
    QVERIFY(Crypto::decryptToString(QStringLiteral("AwJvrouODg==")).isEmpty()); // written with the default key

    // A value that does not parse as a number makes Crypto fall back to the default key, logging
    // exactly one warning.
    setKeySetting(QStringLiteral("not a number"));
    MessageCatcher catcher;
    QCOMPARE(Crypto::decryptToString(QStringLiteral("AwJvrouODg==")), QStringLiteral("Hi"));
    QCOMPARE(catcher.messages(QtWarningMsg).size(), 1);
}

QTEST_GUILESS_MAIN(tst_Crypto)
#include "tst_crypto.moc"
