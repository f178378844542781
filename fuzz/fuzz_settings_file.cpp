// Feeds arbitrary bytes to the config.ini reader. Every value reads back
// without harm, and what it writes reads back to the same text.

#include "core/IniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    IniFile ini;
    ini.parse(bytes);
    for (const QString &section : ini.sections()) {
        for (const QString &key : ini.keys(section)) {
            (void)ini.readString(section, key, QString());
            (void)ini.readInteger(section, key, 7);
            (void)ini.readBool(section, key, true);
        }
    }
    const QByteArray written = ini.serialize();
    IniFile again;
    again.parse(written);
    if (again.serialize() != written)
        std::abort();
    return 0;
}
