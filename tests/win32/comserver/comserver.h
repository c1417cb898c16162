// What the registration tests know of their test server and type library.
#pragma once

// The class that vstestcomserver.dll registers.
#ifndef VS_TEST_COMSERVER_CLSID
#define VS_TEST_COMSERVER_CLSID "{5B4C1B1E-9E53-4A5B-8B1D-6C2A9A0D1F10}"
#endif
// A variant with a class of its own, for tests that run beside the registration tests.
#define VS_TEST_REGHELPER_CLSID "{5B4C1B1E-9E53-4A5B-8B1D-6C2A9A0D1F20}"
#define VS_TEST_REGHELPER_DLL "vstestcomreghelper.dll"
#define VS_TEST_COMSERVER_DLL "vstestcomserver.dll"
// The same library whose registration exports fail with SELFREG_E_CLASS.
#define VS_TEST_COMFAIL_DLL "vstestcomfail.dll"

// The type library vstesttypelib.tlb (vstesttypelib.idl): its GUID, version and help file.
#define VS_TEST_TYPELIB_GUID "{5B4C1B1E-9E53-4A5B-8B1D-6C2A9A0D1F01}"
#define VS_TEST_TYPELIB_VERSION "1.2"
#define VS_TEST_TYPELIB_HELPDIR "C:\\VellSetupHelp\\"
#define VS_TEST_TYPELIB_FILE "vstesttypelib.tlb"
