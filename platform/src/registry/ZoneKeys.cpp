// Zone keys built from the zone database whenever they are read, so that they always
// follow the installed tzdata and are never written to registry.reg.
#include "ZoneKeys.h"
#include "platform/registry.h"
#include "platform/wide.h"
#include "time/ZoneInfo.h"

namespace Platform {

namespace {

constexpr std::u16string_view ZonesKey = u"Time Zones\\";

template <typename Field> void Append(std::vector<BYTE>& bytes, const Field& field)
{
    const auto* start = reinterpret_cast<const BYTE*>(&field);
    bytes.insert(bytes.end(), start, start + sizeof field);
}

RegistryData Value(std::u16string name, DWORD type, std::vector<BYTE> bytes)
{
    RegistryData value;
    value.Name = std::move(name);
    value.Type = type;
    value.Bytes = std::move(bytes);
    return value;
}

std::vector<BYTE> TextBytes(const WCHAR* text)
{
    std::vector<BYTE> bytes;
    for (const WCHAR* c = text;; ++c) {
        Append(bytes, *c);
        if (*c == 0)
            return bytes;
    }
}

} // namespace

std::unique_ptr<RegistryNode> ZoneKey(std::u16string_view rootName, std::u16string_view path)
{
    if (rootName != u"HKEY_LOCAL_MACHINE" || path.size() <= ZonesKey.size()
        || _wcsicmp(std::u16string(path.substr(0, ZonesKey.size())).c_str(), ZonesKey.data()) != 0)
        return nullptr;
    std::u16string_view name = path.substr(ZonesKey.size());
    std::optional<TIME_ZONE_INFORMATION> zone = name.find(u'\\') == name.npos ? ZoneRules(name) : std::nullopt;
    if (!zone)
        return nullptr;
    // The device's layout of the value, little-endian as the device is.
    std::vector<BYTE> rules;
    Append(rules, zone->Bias);
    Append(rules, zone->StandardBias);
    Append(rules, zone->DaylightBias);
    Append(rules, zone->StandardDate);
    Append(rules, zone->DaylightDate);
    auto key = std::make_unique<RegistryNode>(std::u16string(name));
    key->SetValue(Value(u"TZI", REG_BINARY, std::move(rules)));
    key->SetValue(Value(u"Std", REG_SZ, TextBytes(zone->StandardName)));
    key->SetValue(Value(u"Dlt", REG_SZ, TextBytes(zone->DaylightName)));
    return key;
}

} // namespace Platform
