/*
 * Enters the apartment while a function-local static is constructed, so the first call does the
 * work and later calls return its outcome, a failure included.
 */
#include "Win32Com.h"

#include <objbase.h>

#include "Win32SystemFunction.h"

namespace tarbelo {

bool EnterComApartment() {
    // COM's libraries are loaded only here too.
    struct Apartment {
        using InitializeFn = HRESULT(WINAPI*)(LPVOID, DWORD);
        using UninitializeFn = void(WINAPI*)();
        InitializeFn initialize = SystemFunction<InitializeFn>(L"ole32.dll", "CoInitializeEx");
        UninitializeFn uninitialize = SystemFunction<UninitializeFn>(L"ole32.dll", "CoUninitialize");
        // S_FALSE, for an apartment already entered, also succeeds and also needs its
        // CoUninitialize.
        bool entered = initialize && uninitialize &&
                       SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
        ~Apartment() {
            if (entered) uninitialize();
        }
    };
    static const Apartment apartment;
    return apartment.entered;
}

}  // namespace tarbelo
