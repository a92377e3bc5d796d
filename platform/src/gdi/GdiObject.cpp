#include "GdiObject.h"

namespace Platform {

HandleTable<GdiObjectRef>& GdiObjects()
{
    static HandleTable<GdiObjectRef> table(static_cast<std::uint8_t>(HandleKind::Gdi));
    return table;
}

HGDIOBJ AddGdiObject(GdiObject object)
{
    return reinterpret_cast<HGDIOBJ>(GdiObjects().Add(std::make_shared<GdiObject>(std::move(object))));
}

GdiObjectRef FindGdiObject(HGDIOBJ handle)
{
    GdiObjectRef* entry = GdiObjects().Find(reinterpret_cast<std::uintptr_t>(handle));
    return entry ? *entry : nullptr;
}

} // namespace Platform
