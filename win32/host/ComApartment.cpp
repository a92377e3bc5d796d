#include "ComApartment.h"

#include "MessageText.h"

Result<std::unique_ptr<ComApartment>> ComApartment::Enter()
{
    const HRESULT entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(entered))
        return Failure { "cannot start COM (CoInitializeEx: " + ResultCode(entered) + ")" };
    return std::unique_ptr<ComApartment>(new ComApartment);
}

ComApartment::~ComApartment()
{
    CoUninitialize();
}
