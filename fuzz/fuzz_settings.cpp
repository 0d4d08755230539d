// The settings store: an old INI file imported, then read back with "%d" parsing; and the
// integer parse on its own.

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int value = 0;
    SettingsStore::ParseInt(QString::fromLocal8Bit(text.c_str()), value);

    const std::string config = FuzzDirectory() + "/config";
    WriteFuzzFile(FuzzDirectory() + "/grafton.ini", data, size);
    // A fresh key every run: remove the settings file of the last one.
    std::remove((config + "/Brindlewood Software/Grafton.ini").c_str());
    SettingsStore store(QString::fromStdString(config));
    if (!store.OpenKey(QStringLiteral("Software\\Brindlewood Software\\Grafton")).ok)
        std::abort();
    store.ImportIniFile(QString::fromStdString(FuzzDirectory() + "/grafton.ini"));
    for (const char* name : {"BarSpace", "MA1Length", "Colors", "Sorting", "File1"}) {
        store.GetInt(QStringLiteral("ViewOptions"), QLatin1String(name), 4);
        const QString colors =
            store.GetString(QStringLiteral("ViewOptions"), QLatin1String(name), {});
        if (colors.size() > SettingsStore::kMaxValueLength)
            std::abort();
    }
    return 0;
}
