/*
 * Builds a CompanionSettings from the program folder's config.ini and the preferences read from
 * it. Where the file or keyring has nothing, it takes built-in values.
 */
#include "online/CompanionSettings.h"

#include "core/DatabasePassword.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "core/ProgramFolder.h"
#include "core/SecretStore.h"

namespace {

const QString kUpdateAddress = QStringLiteral("Update Address");
const QString kUpdateKey = QStringLiteral("Update Key");
const QString kUpdateStartWait = QStringLiteral("Update Start Wait");
const QString kMailSizeLimit = QStringLiteral("Mail Size Limit");

} // namespace

QString CompanionSettings::builtInUpdateAddress()
{
    return QStringLiteral(FW_UPDATE_ADDRESS);
}

QByteArray CompanionSettings::builtInUpdateKey()
{
    return QByteArray::fromBase64(QByteArrayLiteral(FW_UPDATE_PUBLIC_KEY));
}

CompanionSettings CompanionSettings::read(const QString &programFolder, SecretStore &secrets)
{
    CompanionSettings s;
    // Folders end in a separator so file names can be appended directly.
    s.programFolder = ProgramFolder::withSeparator(programFolder);
    IniFile ini(s.programFolder + QStringLiteral("config.ini"));
    ini.load();
    const Preferences p = Preferences::read(ini, s.programFolder);
    s.databaseFolder = ProgramFolder::withSeparator(p.systemDatabase);
    // The password as the program resolves it, without moving anything.
    const QString inFile
        = ini.readString(IniSection::DataFolders, DatabasePassword::secretName(), QString());
    // The password comes from config.ini first, then the secret store, then the built-in value.
    const QString kept = inFile.isEmpty() ? secrets.read(DatabasePassword::secretName()) : inFile;
    s.databasePassword = kept.isEmpty() ? DatabasePassword::builtIn() : kept;
    s.smtpAddress = p.smtpIp;
    s.smtpUser = p.smtpUser;
    // The limit is in decimal megabytes: 20 gives 20,000,000 bytes, and zero or less keeps the
    // default. The qint64 cast keeps a value such as 3000 MB from overflowing int.
    const int limitMb = ini.readInteger(IniSection::General, kMailSizeLimit, 20);
    if (limitMb > 0)
        s.mailSizeLimitBytes = qint64(limitMb) * 1000 * 1000;
    QString address = ini.readString(IniSection::General, kUpdateAddress, builtInUpdateAddress());
    // The address always ends in '/', whether or not config.ini writes one.
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    s.updateAddress = QUrl(address);
    const QString key = ini.readString(IniSection::General, kUpdateKey, QString());
    s.updateKey = key.isEmpty() ? builtInUpdateKey() : QByteArray::fromBase64(key.toLatin1());
    // The file gives seconds: 20 becomes 20000 ms, and zero or less keeps the default.
    const int wait = ini.readInteger(IniSection::General, kUpdateStartWait, 20);
    if (wait > 0)
        s.updateStartWaitMs = wait * 1000;
    return s;
}
