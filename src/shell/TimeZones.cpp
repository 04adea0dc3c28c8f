/*
 * Turns a fixed table of UTC offsets and place names into the list of time zones offered for
 * choice. Each table row becomes one text such as "UTC+05:30 - India, Sri Lanka" beside its offset
 * in minutes. The list is built on the first request and shared by later callers.
 */
#include "TimeZones.h"

#include <cstdlib>

namespace tavrin::shell {

namespace {

struct Zone
{
    // Minutes east of UTC, negative to the west.
    int offsetMinutes;
    const char *places;
};

// West to east; TIMEZONE.ini keeps the minutes, the per-user setting the position in the list.
constexpr Zone Zones[] = {
    {-720, "Baker Island, Howland Island"},
    {-660, "American Samoa, Niue, Midway"},
    {-600, "Hawaii, Cook Islands, Tahiti"},
    {-570, "Marquesas Islands"},
    {-540, "Alaska, Gambier Islands"},
    {-480, "Pacific Time (US and Canada), Baja California"},
    {-420, "Mountain Time (US and Canada), Arizona"},
    {-360, "Central Time (US and Canada), Mexico City, Central America"},
    {-300, "Eastern Time (US and Canada), Bogota, Lima"},
    {-270, "Caracas"},
    {-240, "Atlantic Time (Canada), La Paz, Santiago"},
    {-210, "Newfoundland"},
    {-180, "Brasilia, Buenos Aires, Greenland"},
    {-120, "South Georgia, Fernando de Noronha"},
    {-60, "Azores, Cape Verde"},
    {0, "London, Dublin, Lisbon, Accra"},
    {60, "Berlin, Paris, Rome, Lagos"},
    {120, "Cairo, Athens, Johannesburg, Kyiv"},
    {180, "Moscow, Riyadh, Kuwait, Nairobi"},
    {210, "Tehran"},
    {240, "Dubai, Muscat, Baku, Mauritius"},
    {270, "Kabul"},
    {300, "Karachi, Tashkent, Maldives"},
    {330, "India, Sri Lanka"},
    {345, "Nepal"},
    {360, "Dhaka, Bhutan, Almaty"},
    {390, "Myanmar, Cocos Islands"},
    {420, "Bangkok, Hanoi, Jakarta"},
    {480, "Beijing, Singapore, Kuala Lumpur, Perth"},
    {540, "Tokyo, Seoul, Pyongyang"},
    {570, "Adelaide, Darwin"},
    {600, "Sydney, Melbourne, Brisbane, Guam"},
    {630, "Lord Howe Island"},
    {660, "Solomon Islands, New Caledonia"},
    {690, "Norfolk Island"},
    {720, "Auckland, Fiji"},
    {765, "Chatham Islands"},
    {780, "Tonga, Samoa, Tokelau"},
    {840, "Line Islands"},
};

// "UTC+05:30", "UTC-12:00"; no offset carries the plus-minus sign.
QString offsetText(int minutes)
{
    const QChar sign = minutes == 0 ? QChar(0x00B1) : (minutes < 0 ? u'-' : u'+');
    // The sign is already chosen, so the division works on the bare size: -210 gives 3 and 30,
    // hence "UTC-03:30". Dividing -210 itself would put a minus into both parts.
    const int magnitude = std::abs(minutes);
    return QStringLiteral("UTC%1%2:%3")
        .arg(sign)
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QList<TimeZoneEntry> buildList()
{
    // This entry moves each zone one place down: London, at index 15 of the table, is at position
    // 16 here. It shares offset 0 with London, so an offset alone does not identify an entry.
    QList<TimeZoneEntry> list{{QStringLiteral("<Not Applicable>"), 0}};
    for (const Zone &zone : Zones)
        list.append({offsetText(zone.offsetMinutes) + QStringLiteral(" - ") + QString::fromLatin1(zone.places),
                     zone.offsetMinutes});
    return list;
}

} // namespace

const QList<TimeZoneEntry> &TimeZoneList()
{
    static const QList<TimeZoneEntry> list = buildList();
    return list;
}

} // namespace tavrin::shell
