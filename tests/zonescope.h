#pragma once
// Runs part of a test under another TZ and puts the old one back afterwards; nullptr means TZ unset.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>
#include <optional>

class ZoneScope {
public:
    explicit ZoneScope(const char *zone)
    {
        if (qEnvironmentVariableIsSet("TZ"))
            m_saved = qgetenv("TZ");
        set(zone ? std::optional<QByteArray>(zone) : std::nullopt);
    }
    ~ZoneScope() { set(m_saved); }
    ZoneScope(const ZoneScope &) = delete;
    ZoneScope &operator=(const ZoneScope &) = delete;

private:
    static void set(const std::optional<QByteArray> &zone)
    {
        if (zone)
            qputenv("TZ", *zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    std::optional<QByteArray> m_saved;
};
