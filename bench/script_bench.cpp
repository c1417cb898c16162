// The script engine against CPython and Free Pascal's native code on the same algorithms, each
// measured in this run: recursive fib(30), a sieve to 2 000 000, 100 000 string appends, a
// quicksort of 200 000 integers and an update loop over an array of records. Each program prints
// a check value, which must agree between the three. Prints times and ratios; each time is the
// best of a few runs, so that a busy machine disturbs the ratios less.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "compiler/ScriptCompiler.h"
#include "script/ScriptBuiltins.h"

namespace {

// One algorithm in two languages. The Pascal text serves both the engine and Free Pascal, while
// the Python text is a separate port that must print exactly the same line.
struct TCase {
    const char* Name;
    // Intermediate values have to fit a 32-bit Integer, as Python's integers would not wrap with
    // them. In the quicksort case the largest is 1000002 * 1103 + 12345 = 1103014551, below
    // 2147483647.
    const char* Pascal; // the body of a program: declarations, then the main block
    // Pascal strings count from 1 and Python's from 0, so Copy(S, 99990, 5) becomes
    // s[99989:99994].
    const char* Python;
};

const TCase Cases[] = {
    {"fib(30)",
     "function Fib(N: Integer): Integer;\nbegin\n  if N < 2 then Result := N else Result := Fib(N - 1) + Fib(N - 2);\nend;\n"
     "begin\n  WriteLn(IntToStr(Fib(30)));\nend.\n",
     "def fib(n):\n    return n if n < 2 else fib(n - 1) + fib(n - 2)\nprint(fib(30))\n"},
    {"sieve 2000000",
     "var Flags: array of Boolean; I, J, N, Count: Integer;\nbegin\n  N := 2000000;\n  SetLength(Flags, N + 1);\n"
     "  for I := 2 to N do Flags[I] := True;\n  I := 2;\n  while I * I <= N do begin\n    if Flags[I] then begin\n"
     "      J := I * I;\n      while J <= N do begin\n        Flags[J] := False;\n        J := J + I;\n      end;\n    end;\n"
     "    I := I + 1;\n  end;\n  Count := 0;\n  for I := 2 to N do if Flags[I] then Count := Count + 1;\n"
     "  WriteLn(IntToStr(Count));\nend.\n",
     "n = 2000000\nflags = [True] * (n + 1)\nflags[0] = flags[1] = False\ni = 2\nwhile i * i <= n:\n    if flags[i]:\n"
     "        j = i * i\n        while j <= n:\n            flags[j] = False\n            j += i\n    i += 1\n"
     "count = 0\nfor i in range(2, n + 1):\n    if flags[i]:\n        count += 1\nprint(count)\n"},
    {"100000 appends",
     "var S: String; I: Integer;\nbegin\n  S := '';\n  for I := 1 to 100000 do S := S + Chr(65 + I mod 26);\n"
     "  WriteLn(IntToStr(Length(S)) + Copy(S, 99990, 5));\nend.\n",
     "s = ''\nfor i in range(1, 100001):\n    s = s + chr(65 + i % 26)\nprint(str(len(s)) + s[99989:99994])\n"},
    {"quicksort 200000",
     "var A: array of Integer; I, Seed: Integer; Ok: Boolean;\n"
     "procedure Sort(L, R: Integer);\nvar I, J, P, T: Integer;\nbegin\n  I := L; J := R; P := A[(L + R) div 2];\n"
     "  repeat\n    while A[I] < P do I := I + 1;\n    while A[J] > P do J := J - 1;\n    if I <= J then begin\n"
     "      T := A[I]; A[I] := A[J]; A[J] := T; I := I + 1; J := J - 1;\n    end;\n  until I > J;\n"
     "  if L < J then Sort(L, J);\n  if I < R then Sort(I, R);\nend;\n"
     "begin\n  SetLength(A, 200000);\n  Seed := 12345;\n  for I := 0 to 199999 do begin\n"
     "    Seed := (Seed * 1103 + 12345) mod 1000003;\n    A[I] := Seed;\n  end;\n  Sort(0, 199999);\n  Ok := True;\n"
     "  for I := 1 to 199999 do if A[I - 1] > A[I] then Ok := False;\n"
     "  if Ok then WriteLn(IntToStr(A[0]) + ' ' + IntToStr(A[199999])) else WriteLn('unsorted');\nend.\n",
     "import sys\nsys.setrecursionlimit(10000)\na = [0] * 200000\nseed = 12345\nfor i in range(200000):\n"
     "    seed = (seed * 1103 + 12345) % 1000003\n    a[i] = seed\n"
     "def sort(l, r):\n    i, j = l, r\n    p = a[(l + r) // 2]\n    while True:\n        while a[i] < p: i += 1\n"
     "        while a[j] > p: j -= 1\n        if i <= j:\n            a[i], a[j] = a[j], a[i]\n            i += 1\n            j -= 1\n"
     "        if i > j: break\n    if l < j: sort(l, j)\n    if i < r: sort(i, r)\n"
     "sort(0, 199999)\nok = all(a[k - 1] <= a[k] for k in range(1, 200000))\n"
     "print(str(a[0]) + ' ' + str(a[199999]) if ok else 'unsorted')\n"},
    {"records update",
     "type TItem = record Count: Integer; Total: Int64; Name: String; end;\nvar Items: array of TItem; I, Round: Integer; Sum: Int64;\n"
     "begin\n  SetLength(Items, 10000);\n  for I := 0 to 9999 do Items[I].Name := 'item';\n"
     "  for Round := 1 to 100 do\n    for I := 0 to 9999 do begin\n"
     "      Items[I].Count := Items[I].Count + 1;\n      Items[I].Total := Items[I].Total + I * Round;\n    end;\n"
     "  Sum := 0;\n  for I := 0 to 9999 do Sum := Sum + Items[I].Total + Items[I].Count;\n  WriteLn(IntToStr(Sum));\nend.\n",
     "class Item:\n    __slots__ = ('count', 'total', 'name')\n    def __init__(self):\n"
     "        self.count = 0\n        self.total = 0\n        self.name = 'item'\nitems = [Item() for _ in range(10000)]\n"
     "for rnd in range(1, 101):\n    for i in range(10000):\n        it = items[i]\n        it.count += 1\n        it.total += i * rnd\n"
     "print(sum(it.total + it.count for it in items))\n"},
};

// Only the difference of two calls means anything, as the steady clock's epoch is arbitrary.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs a command; returns its standard output and the wall time, or an empty time on failure.
bool RunCommand(const std::string& cmd, std::string& out, double& seconds)
{
    // The time covers starting the shell, the command itself and its exit. Only standard output is
    // captured; error output goes to the terminal.
    const double start = Now();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char buf[4096];
    out.clear();
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose waits for the command to end and gives its status. The output has been read to its
    // end by then, so the command cannot be stuck on a full pipe.
    const int rc = pclose(p);
    seconds = Now() - start;
    return rc == 0;
}

void WriteText(const std::filesystem::path& p, const std::string& s)
{
    // Binary mode keeps the line ends as they are. The temporary stream closes with this
    // statement, so the file is complete before a command reads it.
    std::ofstream(p, std::ios::binary) << s;
}

} // namespace

constexpr int Runs = 3;

// The best time of Runs runs of a command, and its output.
bool Best(const std::string& cmd, std::string& out, double& seconds)
{
    seconds = 1e9;
    for (int run = 0; run < Runs; ++run) {
        double t = 0;
        if (!RunCommand(cmd, out, t)) return false;
        seconds = std::min(seconds, t);
    }
    return true;
}

int main()
{
    vs::script::THost host;
    vs::script::AddBuiltins(host);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vs-bench-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const bool havePython = std::system("python3 -c pass >/dev/null 2>&1") == 0;
    const bool haveFpc = std::system("fpc -iV >/dev/null 2>&1") == 0;
    // Startup costs of the interpreter and of a native process, subtracted from their times.
    double pyStart = 0, nativeStart = 0;
    std::string ignored;
    if (havePython) Best("python3 -c pass", ignored, pyStart);
    Best("true", ignored, nativeStart);
    std::printf("%-18s %10s %10s %10s %12s %12s\n", "case", "engine s", "python s", "fpc s", "python/eng", "engine/fpc");
    int status = 0;
    for (const TCase& c : Cases) {
        const std::string program = std::string("program Bench;\n{$mode delphi}\nuses SysUtils;\n") + c.Pascal;
        vs::TDiagnostics diag;
        vs::pascal::TScriptCompileOptions o;
        o.Host = &host;
        const auto compiled = vs::pascal::CompileScript(program, "bench.pas", o, diag);
        if (diag.HasErrors()) {
            std::fprintf(stderr, "%s: %s", c.Name, diag.Text().c_str());
            return 1;
        }
        std::string ours;
        double engine = 1e9;
        for (int run = 0; run < Runs; ++run) {
            vs::script::TExec exec;
            exec.Load(compiled.Code, host);
            ours.clear();
            exec.WriteLine = [&](const std::string& s) { ours += s + "\n"; };
            const double start = Now();
            exec.RunMain();
            engine = std::min(engine, Now() - start);
        }

        double python = 0, fpc = 0;
        std::string out;
        if (havePython) {
            WriteText(dir / "bench.py", c.Python);
            if (!Best("python3 " + (dir / "bench.py").string(), out, python) || out != ours) {
                std::fprintf(stderr, "%s: python printed %s, the engine %s", c.Name, out.c_str(), ours.c_str());
                status = 1;
            }
            python = std::max(0.0, python - pyStart);
        }
        if (haveFpc) {
            WriteText(dir / "bench.pas", program);
            double compileTime;
            if (RunCommand("cd " + dir.string() + " && fpc -O2 -Cr- -Co- -v0 bench.pas >/dev/null 2>&1 && echo ok", out, compileTime) &&
                Best((dir / "bench").string(), out, fpc)) {
                if (out != ours) {
                    std::fprintf(stderr, "%s: fpc's program printed %s, the engine %s", c.Name, out.c_str(), ours.c_str());
                    status = 1;
                }
                fpc = std::max(1e-6, fpc - nativeStart);
            }
        }
        std::printf("%-18s %10.4f %10.4f %10.4f %11.1fx %11.1fx\n", c.Name, engine, python, fpc, havePython ? python / engine : 0.0,
                    haveFpc ? engine / fpc : 0.0);
    }
    std::filesystem::remove_all(dir);
    return status;
}
