// The COM-style base of every interface that crosses the host boundary: a 128-bit
// identifier, query-interface, add-reference and release, in that slot order.
#pragma once

#include <cstdint>
#include <cstring>

#include "CallConv.h"

struct TGuid {
    uint32_t D1;
    uint16_t D2;
    uint16_t D3;
    uint8_t D4[8];

    friend bool operator==(const TGuid& a, const TGuid& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

// Results of QueryInterface, as the host expects them.
constexpr int32_t S_Ok = 0;
constexpr int32_t E_NoInterface = static_cast<int32_t>(0x80004002u);

// {00000000-0000-0000-C000-000000000046}: the standard base interface.
constexpr TGuid IID_IInterface = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IInterface {
    virtual int32_t MS_STDCALL QueryInterface(const TGuid& iid, void** object) = 0;
    virtual int32_t MS_STDCALL AddRef() = 0;
    virtual int32_t MS_STDCALL Release() = 0;

protected:
    ~IInterface() = default;  // lifetime goes through Release, never delete
};

// Fills a slot whose operation the system never calls, so later slots keep their position.
#define MS_RESERVED_SLOT(n) virtual void MS_STDCALL Reserved##n() {}
