// docs/scripting.md: the hand-written chapters on the language and the events, and the reference
// written from the tables the compiler checks scripts against (the library's declarations by
// family, the events, the types and constants of the prelude, the classes and the built-ins).
#include <map>
#include <sstream>

#include "compiler/ScriptDocs.h"
#include "compiler/SectionReaders.h"
#include "debugger/DebuggerCommands.h"
#include "script/ScriptBuiltins.h"
#include "setupscript/ScriptEvents.h"
#include "setupscript/SetupScriptLibrary.h"

namespace vs {

namespace {

using script::TLibraryGroup;

struct TFamily {
    TLibraryGroup Group;
    const char* Title;
};

constexpr TFamily Families[] = {
    {TLibraryGroup::ScriptDlg, "Script pages"},
    {TLibraryGroup::Dialogs, "Folder and file dialogs"},
    {TLibraryGroup::MsgBox, "Message box"},
    {TLibraryGroup::FilesIniRegistry, "Files, INI files, environment, paths and registry"},
    {TLibraryGroup::TempFiles, "Temporary files"},
    {TLibraryGroup::InstallOps, "Installation operations"},
    {TLibraryGroup::ShellLinks, "Shortcuts and type libraries"},
    {TLibraryGroup::SetupState, "Setup state"},
    {TLibraryGroup::Messages, "Messages"},
    {TLibraryGroup::Numbers, "Numbers and file sizes"},
    {TLibraryGroup::RuntimeLib, "Runtime library"},
    {TLibraryGroup::DirsVersions, "Folders and version resources"},
    {TLibraryGroup::WindowsDlls, "Windows, window messages and DLLs"},
    {TLibraryGroup::WizardState, "Wizard, run state, previous data and text files"},
};

constexpr const char* kIntroduction = R"md(# Scripting

<!-- Written by `vsc doc scripting` from the declarations the compiler checks scripts against; edit
compiler/ScriptDocs.cpp and compiler/ScriptingDoc.cpp, not this file. -->

A setup can carry a script in Pascal: functions that setup calls at fixed moments (the *event
functions*), `check` functions that decide whether an entry is installed, and code constants
(`{code:FunctionName|default}`) that compute a text at install time. The script is part of the
project's `[code]` table, from a file beside the project or written in it:

```toml
[code]
file = "setup.pas"
```

```toml
[code]
source = '''
function InitializeSetup(): Boolean;
begin
  Result := MsgBox('Install now?', mbConfirmation, MB_YESNO) = IDYES;
end;
'''
```

The compiler checks the script when it builds the setup: every event function against its
declaration, every call against the library below, every type. Errors are reported as
`file:line:column: error: ...` (in the script file, or on the project's own lines for `source`);
a setup is built only from a script without errors.

## The language

The script language is the Pascal of Delphi, for the parts an installer needs:

- Types: `Integer` (`Longint`), `Cardinal`, `Int64`, `Byte`, `Word`, `Char`, `Boolean`, `String`
  (byte strings in the setup's code page), `Double` and `Extended` (which is a `Double` here:
  64 bits, about 16 significant digits, not the 80 bits of 32-bit Delphi, so `1 + 1e-17 = 1`
  holds), `Single`, `Currency` (see below),
  `Variant` (`VarType`, `Null`, `Unassigned`, `VarToStr`; a Variant is read as a number, a
  `Boolean`, a `String`, a `Char` when its text is one character, or a `Currency`; see below for
  Variant arrays), the exception classes (`var E: Exception`, see below); enumerations
  (with values of their own too: `(eA = 1, eB, eC = 10)`), subranges,
  sets, records, static arrays (`array[1..3] of Integer`, more dimensions too) and dynamic ones
  (`array of String`, sized with `SetArrayLength`), procedural types (`procedure of object` is
  not needed: event properties take a script procedure), and the classes setup
  offers. Variables start at zero (empty strings, nil, False).
- Declarations: `const` (typed constants too, arrays and records of constants), `type`, `var`
  (global and local, a global with its initial value), `procedure` and `function` with value,
  `const`, `var` and `out` parameters (a `const` parameter cannot be assigned), a function's
  result assigned by its name (from a nested routine too) or to `Result`, `array of T` as a
  result type, nested routines, `forward` declarations; `external`
  functions of a DLL
  (`function MessageBeep(uType: Cardinal): Boolean; external 'MessageBeep@user32.dll stdcall';`,
  or `'Name@files:mylib.dll cdecl'` for a DLL the setup carries, which setup extracts for it).
- Statements: assignment, `if`, `case` (with ranges), `for ... to/downto` (its variable cannot be assigned in the loop), `for ... in` (arrays,
  strings, sets), `while`, `repeat`, `with`, `break`, `continue`, `exit`, `try ... except ... end`
  (with `on E: EClass do` handlers) and `try ... finally ... end`, `raise` (see below).
- Expressions: the Delphi operators and precedence (`and`, `or` and `not` are Boolean or bitwise
  by their operands, evaluated short-circuit for Booleans), `in` for sets, string concatenation
  with `+`, string indexing `S[1]`, `#13#10` character codes. `Integer` and `Int64` arithmetic
  wraps around on overflow as Delphi's does without overflow checks, and a `Cardinal`, `Byte` or
  `Word` wraps within its range whatever stores into it (`Inc`, `Dec`, `Pred` and `Succ` too);
  `Boolean(I)` of a wider ordinal is its low byte, as in Delphi; constant expressions are
  computed in 64 bits, and one that does not fit is a compile error.
- `Currency` is Delphi's: a 64-bit integer of ten-thousandths, so four decimal places are exact
  (`0.1` ten times is exactly `1`). A `Currency` takes integers and floating values (rounded to
  four places, a half to the even neighbour); `+`, `-` and `*` with another `Currency` or an
  integer give a `Currency` (a product rounded to four places), `/` or a `Double` operand give a
  `Double`; `Round` and `Trunc` give an `Int64`, `CurrToStr` and `StrToCurr` convert to and from
  text, and a `Variant` keeps a `Currency` as `varCurrency`.
- Floating-point errors are raised as Delphi raises them: `/` by zero is `EZeroDivide`
  ("Floating point division by zero"), `0.0 / 0`, `Sqrt` or `Ln` of a negative number are
  `EInvalidOp` ("Invalid floating point operation"; `Ln(0)` is `EZeroDivide`), and a result too
  large for a `Double` (of `+`, `-`, `*`, `/`, `Exp`, or a value stored into a `Single`) is
  `EOverflow` ("Floating point overflow"); a result too small becomes zero, as in Delphi.
- Exception objects are values: `E := EConvertError.Create('text')` (or `.CreateFmt(Format,
  Args)`) makes one, `raise E` raises it, and it can be kept in variables of the exception
  classes, passed to routines and returned from functions. `E.Message` is read and written,
  `E.ClassName` read, `E is EClass` tests the class, `E = nil` and `Assigned(E)` compare, and
  `E.Free` frees it. The variable of `on E: EClass do` holds the handled exception's object:
  `E.Message := ...; raise;` raises it again with the new message, and `raise E` raises the same
  object again. Their life is Delphi's: an object a handler takes is freed at the end of that
  handler, one that no handler takes is freed as it leaves the script, and one never raised is
  the script's to `Free`. A freed (or nil) object used is an `EAccessViolation`, where Delphi's
  program would read freed memory.
- Variant arrays of one dimension: `VarArrayOf([1, 'two', 3.5])` (items of any type, from 0),
  `VarArrayCreate([Low, High], varInteger)` (also `varInt64`, `varDouble`, `varCurrency`,
  `varBoolean`, `varString`, whose items hold values converted to that type, or `varVariant`),
  `V[I]` read and written, `VarArrayLowBound(V, 1)`, `VarArrayHighBound(V, 1)`,
  `VarArrayDimCount`, `VarIsArray`; `VarType` gives `varArray or` the items' type. A Variant array
  is a value as in Delphi: an assignment copies it (the copy is made when one of them is first
  written). An index outside the bounds is an `EVariantBadIndexError`.

What differs from Delphi:

- There are no units: no `uses`, no `program` or `unit` header; the script is one list of
  declarations, and an installer's script has no main block (`begin ... end.`).
- What scripts written for other installers of this dialect rely on is accepted in an
  installer's script, each with a warning (`FILE:LINE:COL: warning: ...`) so that it can be
  tidied: a missing `;` between two statements on separate lines, string parts separated by
  blanks (`'a' #13#10 'b'`), an empty main block `begin end.` after the routines, a
  `program Name;` before them, and `end.` closing the last routine. A routine named like an
  event but for its case or a letter or two gets a warning naming the event.
- `raise` takes an object of one of Delphi's exception classes below (scripts declare no
  exception classes of their own), or is `raise;` in a handler. A handler `on E: EClass do` takes
  the exceptions of that class and of its descendants, as in Delphi; a bare `except` reads
  `GetExceptionMessage`. `Abort` raises the silent `EAbort`; an `EAbort` no handler takes, made
  by `Abort` or by `raise EAbort.Create(...)`, ends what setup was doing without a message. The
  classes, with the errors the engine raises as them:
  - `Exception`, the root; `EAbort`; `EConvertError` (`StrToInt`, `Format` and the like);
    `EInvalidCast` (an `as` to a class the object is not of); `EVariantError` with
    `EVariantTypeCastError` (a Variant that cannot be read as the type asked for) and
    `EVariantInvalidOpError` (an item of a Variant that is no array), `EVariantOverflowError`,
    `EVariantBadIndexError` (an index outside a Variant array); `EListError`, `EStringListError`;
    `EHeapException` with `EOutOfMemory` and `EInvalidPointer`; `EInOutError`; `EStreamError`
    with `EFCreateError`, `EFOpenError`, `EReadError`, `EWriteError`; `EAssertionFailed`,
    `EAbstractError`, `EArgumentException` with `EArgumentOutOfRangeException`,
    `ENotSupportedException`, `EOSError`, `EInvalidOperation`.
  - `EExternal` with `EIntError` (`EDivByZero`: `div` or `mod` by zero; `ERangeError`: an array
    index or string position out of range; `EIntOverflow`), `EMathError` (`EInvalidOp`: the
    square root or logarithm of a negative number, `0.0 / 0`, a floating value too large for an
    integer or `Currency`; `EZeroDivide`: `/` by zero; `EOverflow`: a floating result too large;
    `EUnderflow`), `EAccessViolation` (a method or property of a nil object, a freed exception
    object) and `EStackOverflow` (recursion too deep).
- Local variables start at zero (an empty string, `False`), where Delphi leaves them undefined.
- Scripts declare no classes of their own (records and procedures do that work); they use the
  classes setup offers. A nested routine cannot be passed as a procedure value.
- Strings are ANSI byte strings of the setup's code page (double-byte code pages included):
  `Length` counts bytes.
- Names are not case-sensitive, as in Delphi; a script routine with an event's name must have
  exactly the event's declaration.

An exception the script does not catch ends the event call with the text "Runtime Error (at
N:M):" and the message; what the user sees depends on the moment: during start-up setup ends with
that message, in the wizard the error is shown and the page stays.

## Event functions

Setup calls these functions when the script defines them; one it does not define behaves as
described under "default". The page numbers (`wpWelcome` ... `wpFinished`) and step numbers
(`csStart` ... `csTerminate`) are constants of the prelude below.

)md";

constexpr const char* kChecksAndConstants = R"md(
A script that uses some of them, and the wizard's controls:

```pascal
var
  Notice: TNewStaticText;

function InitializeSetup: Boolean;
begin
  // Refuse to run twice at the same time.
  Result := not CheckForMutexes('MyProgramSetupRunning');
  if Result then CreateMutex('MyProgramSetupRunning');
end;

procedure InitializeWizard;
begin
  Notice := TNewStaticText.Create(WizardForm);
  Notice.Parent := WizardForm.SelectDirLabel.Parent;
  Notice.Top := WizardForm.DirEdit.Top + WizardForm.DirEdit.Height + 16;
  Notice.Caption := 'The program needs about 10 MB.';
end;

function NextButtonClick(CurPage: Integer): Boolean;
begin
  Result := True;
  if (CurPage = wpSelectDir) and (Pos(' ', WizardDirValue) > 0) then
    Result := MsgBox('The folder''s name holds a blank. Install there anyway?', mbConfirmation,
      MB_YESNO) = IDYES;
end;

procedure CurStepChanged(CurStep: Integer);
begin
  if CurStep = csFinished then
    SaveStringToFile(ExpandConstant('{app}\installed.txt'), GetDateTimeString, False);
end;
```

A `check` function is a Boolean function of the script, named by an entry's `check` key,
optionally with one parameter (`check = "IsVersion('2')"` calls `function IsVersion(Param:
String): Boolean` with the expanded text between the parentheses); the entry is installed only
when it returns True. A code constant `{code:Name|default}` calls `function Name(Default: String):
String` and stands for its result.

)md";

constexpr const char* kTrying = R"md(
## Trying logic with `vsc script`

`vsc script FILE.pas` compiles a Pascal program with the same compiler and runs its main block
natively: the language, the runtime library and the functions of the library that need no
Windows (paths, text, versions) behave as in setup, and `WriteLn(S)` writes to standard output.
The exit code is 0 when the program ran, 1 for a compile error and 2 for an uncaught exception.

```pascal
var
  S: String;
begin
  S := 'C:\Program Files\My Program\';
  WriteLn(ExtractFileName(RemoveBackslash(S)));
  WriteLn(ChangeFileExt('readme.txt', '.md'));
end.
```

    $ vsc script try.pas
    My Program
    readme.md

Functions that need a running setup (the wizard, the registry, message boxes) fail there with
"... is not available in this program".

## Debugging with `vsdbg`

A runtime error reaches the user with its message ("Runtime Error (at N:M): ..."). To follow a
script as setup runs it, compile the setup with the script's debug information and run it under
the debugger `vsdbg.exe`, a Windows console program beside `vsc.exe`:

    vsc project.toml -o out --debug-info out\setup.dbg
    vsdbg --debug-info out\setup.dbg out\setup.exe /SILENT < commands.txt

`vsdbg [--commands FILE] [--debug-info FILE.dbg] SETUP.EXE [setup's arguments]` starts setup with
"/DEBUGWND=", through which setup reports to it, and prints each report as one line:
`line FILE:LINE` for a script line setup reaches, `passing FILE:LINE` for one inside a function
stepped over, `entry KIND NUMBER` for an entry setup is about to process, `error FILE:LINE: TEXT`
for a script error; `[paused]` marks a pause. The commands (from FILE or standard input) are
first the break points, up to `step`, `next` or `continue`, then those at each pause; when they
run out, vsdbg detaches and setup runs on. The debug information defaults to setup.dbg beside
SETUP.EXE.

)md";

std::string Code(const std::string& s)
{
    return "`" + s + "`";
}

std::string DeclName(const std::string& declaration)
{
    return script::ParseDecl(declaration).Name;
}

void WriteEvents(std::ostringstream& out)
{
    out << "| Event | When setup calls it |\n|---|---|\n";
    for (const std::string& e : script::EventDeclarations())
        out << "| " << Code(e) << " | " << ScriptEventDoc(DeclName(e)) << " |\n";
}

void WriteLibrary(std::ostringstream& out)
{
    const auto& functions = script::SetupLibraryFunctions();
    out << "\n## The library\n\nThe " << functions.size()
        << " functions setup offers a script, by family, with their declarations.\n";
    for (const TFamily& f : Families) {
        out << "\n### " << f.Title << "\n\n| Declaration | What it does |\n|---|---|\n";
        for (const script::TLibraryFunction& fn : functions)
            if (fn.Group == f.Group)
                out << "| " << Code(fn.Declaration) << " | " << ScriptFunctionDoc(DeclName(fn.Declaration)) << " |\n";
    }
    out << "\n### Beyond the families\n\nAsked by name, the wizard's choices as the entries test them.\n\n"
           "| Declaration | What it does |\n|---|---|\n";
    for (const script::TLibraryFunction& fn : script::ExtraLibraryFunctions())
        out << "| " << Code(fn.Declaration) << " | " << ScriptFunctionDoc(DeclName(fn.Declaration)) << " |\n";
}

// A declaration list such as an enumeration's names broken into lines of at most 100 characters.
std::string Wrapped(const std::string& text)
{
    std::string out, line;
    std::istringstream lines(text);
    while (std::getline(lines, line)) {
        while (line.size() > 100) {
            const size_t cut = line.rfind(", ", 100);
            if (cut == std::string::npos)
                break;
            out += line.substr(0, cut + 1) + "\n";
            line = "    " + line.substr(cut + 2);
        }
        out += line + "\n";
    }
    return out;
}

void WritePrelude(std::ostringstream& out, const script::THost& host)
{
    out << "\n## Types and constants\n\nDeclared before every script (the message names of `TSetupMessageID` are "
           "those of `SetupMessage`):\n\n```pascal";
    for (const std::string& p : host.Prelude())
        out << "\n" << Wrapped(p.front() == '\n' ? p.substr(1) : p);
    out << "```\n";
}

void WriteClasses(std::ostringstream& out, const script::THost& host)
{
    out << "\n## Classes\n\n";
    if (!host.Variables().empty()) {
        std::string list;
        for (const auto& v : host.Variables())
            list += (list.empty() ? "" : ", ") + Code(v.Name + ": " + v.Type);
        out << "Global variables: " << list << ".\n";
    }
    if (host.ClassList().empty()) {
        out << "This build offers no classes.\n";
        return;
    }
    for (const auto& c : host.ClassList()) {
        out << "\n### " << c.Name << (c.Parent.empty() ? "" : " (" + c.Parent + ")") << "\n\n"
            << ScriptClassDoc(c.Name) << "\n";
        std::string members;
        for (const auto& p : host.Properties())
            if (p.Class == c.Name)
                members += "| " + Code(p.Declaration) + " | " + (!p.Writable ? "read-only" : !p.Readable ? "write-only" : "") + " |\n";
        for (const std::string& d : host.Declarations()) {
            const script::TDecl decl = script::ParseDecl(d);
            if (decl.Class == c.Name)
                members += "| " + Code(d) + " | |\n";
        }
        if (!members.empty())
            out << "\n| Member | Note |\n|---|---|\n" << members;
    }
}

void WriteBuiltins(std::ostringstream& out)
{
    out << "\n## Built-in routines\n\nThe language's own routines, available everywhere (those that take any "
           "type are written with Ordinal, Number, Array or Set):\n\n";
    for (const script::TBuiltin& b : script::Builtins())
        out << "- " << Code(b.Declaration) << "\n";
}

} // namespace

std::string ScriptingMarkdown()
{
    const script::THost& host = SetupScriptHost();
    std::ostringstream out;
    out << kIntroduction;
    WriteEvents(out);
    out << kChecksAndConstants;
    WriteLibrary(out);
    WritePrelude(out, host);
    WriteClasses(out, host);
    WriteBuiltins(out);
    out << kTrying;
    out << "The commands (`vsdbg --help`):\n\n```\n" << debugger::CommandHelp() << "```\n";
    return out.str();
}

} // namespace vs
