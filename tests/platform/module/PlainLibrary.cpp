// A shared library that declares no library, so LoadLibrary refuses it.
extern "C" int PlainFunction()
{
    return 1;
}
