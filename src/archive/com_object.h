#pragma once

#include "archive/engine_abi.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace com_object_detail {

// The interfaces others derive from: a query for one of them is answered by the listed interface
// that derives from it.
template <typename Interface> void* answerFor(Interface* object, const Guid& interfaceId) noexcept {
    using namespace sevenzip;
    if (interfaceId == Interface::iid)
        return object;
    void* answer = nullptr;
    const auto tryBase = [&]<typename Base>(Base*) {
        if constexpr (std::is_base_of_v<Base, Interface>)
            if (answer == nullptr && interfaceId == Base::iid)
                answer = static_cast<Base*>(object);
    };
    tryBase(static_cast<ISequentialInStream*>(nullptr));
    tryBase(static_cast<ISequentialOutStream*>(nullptr));
    tryBase(static_cast<IProgress*>(nullptr));
    tryBase(static_cast<IUnknown*>(nullptr));
    return answer;
}

} // namespace com_object_detail

// An object of ours that the engine holds by reference: QueryInterface answers each listed
// interface and those it derives from (IUnknown through the first one listed, so the object has
// one identity), and the object ends at its last Release. Made with no references; the first
// ComPtr takes one. The count is atomic, as the engine may take and drop references from its
// worker threads.
template <typename... Interfaces> class ComObject : public Interfaces... {
public:
    sevenzip::HRESULT QueryInterface(const Guid& interfaceId, void** outObject) noexcept final {
        void* answer = nullptr;
        ((answer = answer != nullptr
                       ? answer
                       : com_object_detail::answerFor(static_cast<Interfaces*>(this), interfaceId)),
         ...);
        *outObject = answer;
        if (answer == nullptr)
            return sevenzip::E_NOINTERFACE;
        AddRef();
        return sevenzip::S_OK;
    }
    std::uint32_t AddRef() noexcept final {
        return references_.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    std::uint32_t Release() noexcept final {
        const std::uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    // Only Release ends the object; the engine's tables know nothing of this slot, which comes
    // after every slot of theirs.
    virtual ~ComObject() = default;

private:
    std::atomic<std::uint32_t> references_{0};
};
