// The decodes alive, found by a hash of their bytes and held weakly: the images own them.
#include "SharedDecodes.h"

#include "BufferSource.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>

using namespace Platform;

namespace {

std::atomic<std::size_t> LiveDecodes = 0;

// The bytes are kept with the pixels to tell, byte for byte, that a file read later is the
// same.
struct Decode {
    Decode(std::vector<std::uint8_t> bytes, DecodedImage image)
        : Bytes(std::move(bytes))
        , Image(std::move(image))
    {
        ++LiveDecodes;
    }
    ~Decode() { --LiveDecodes; }
    Decode(const Decode&) = delete;
    Decode& operator=(const Decode&) = delete;

    const std::vector<std::uint8_t> Bytes;
    const DecodedImage Image;
};

struct Decodes {
    std::mutex Lock;
    std::unordered_multimap<std::size_t, std::weak_ptr<const Decode>> ByHash;
    std::size_t SweepAt = 64;
};

Decodes& Held()
{
    static Decodes held;
    return held;
}

std::size_t HashOf(const std::vector<std::uint8_t>& bytes)
{
    return std::hash<std::string_view> {}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Under the lock. A record locked here may be the last holder and free its decode on the
// way out; that takes no lock, so it may.
std::shared_ptr<const Decode> Find(Decodes& held, std::size_t hash, const std::vector<std::uint8_t>& bytes)
{
    auto [first, last] = held.ByHash.equal_range(hash);
    for (auto record = first; record != last; ++record) {
        if (auto decode = record->second.lock(); decode && decode->Bytes == bytes)
            return decode;
    }
    return nullptr;
}

void Keep(Decodes& held, std::size_t hash, const std::shared_ptr<const Decode>& decode)
{
    if (held.ByHash.size() >= held.SweepAt) {
        std::erase_if(held.ByHash, [](const auto& record) { return record.second.expired(); });
        held.SweepAt = std::max<std::size_t>(64, 2 * held.ByHash.size());
    }
    held.ByHash.emplace(hash, decode);
}

} // namespace

namespace Platform {

HRESULT SharedDecode(std::vector<std::uint8_t> bytes, std::shared_ptr<const DecodedImage>& image)
{
    Decodes& held = Held();
    const std::size_t hash = HashOf(bytes);
    std::shared_ptr<const Decode> decode;
    {
        std::lock_guard lock(held.Lock);
        decode = Find(held, hash, bytes);
    }
    if (!decode) {
        // Decoded outside the lock: another thread's image of other bytes needn't wait.
        DecodedImage decoded;
        BufferSource source(bytes.data(), bytes.size());
        if (HRESULT result = DecodePng(source, decoded); FAILED(result))
            return result;
        auto* made = new (std::nothrow) Decode(std::move(bytes), std::move(decoded));
        if (!made)
            return E_OUTOFMEMORY;
        decode.reset(made);
        std::lock_guard lock(held.Lock);
        Keep(held, hash, decode);
    }
    image = std::shared_ptr<const DecodedImage>(decode, &decode->Image);
    return S_OK;
}

std::size_t LiveDecodeCount()
{
    return LiveDecodes;
}

} // namespace Platform
