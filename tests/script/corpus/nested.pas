program Nested;
{$mode delphi}
uses SysUtils;
type
  TPoint = record X, Y: Integer; end;
var
  total: Integer;

function Outer(n: Integer; var acc: Integer): String;
var
  depth: Integer;
  p: TPoint;
  s: String;

  // Reads and writes the enclosing routine's parameters and locals.
  procedure Step(k: Integer);
  begin
    depth := depth + k;
    acc := acc + n * k;
    p.X := p.X + 1;
    s := s + IntToStr(k);
  end;

  // Recursion and a routine nested two deep.
  function Sum(k: Integer): Integer;
    function Twice(v: Integer): Integer;
    begin
      Twice := v * 2 + depth - depth;
    end;
  begin
    if k = 0 then Result := 0 else Result := Twice(k) + Sum(k - 1);
  end;

  // A parameter hides the enclosing variable of the same name; a sibling declared before it
  // still reaches that variable through it.
  procedure Hide(depth: Integer);
  var
    s: String;
  begin
    s := 'hidden';
    Step(depth);
    p.Y := depth + Length(s);
  end;

begin
  depth := 0;
  p.X := 0;
  p.Y := 0;
  s := '';
  Step(1);
  Step(2);
  Hide(10);
  Result := s + ' depth=' + IntToStr(depth) + ' x=' + IntToStr(p.X) + ' y=' + IntToStr(p.Y) + ' sum=' + IntToStr(Sum(4));
end;

function Count(const words: array of String): Integer;
var
  i: Integer;
  function Long(const w: String): Boolean;
  begin
    Long := Length(w) > Length(words[0]);
  end;
begin
  Result := 0;
  for i := 0 to High(words) do
    if Long(words[i]) then Inc(Result);
end;

procedure Globals;
  procedure Bump;
  begin
    total := total + 1;
  end;
begin
  Bump;
  Bump;
end;

begin
  total := 5;
  WriteLn(Outer(3, total));
  WriteLn(IntToStr(total));
  Globals;
  WriteLn(IntToStr(total));
  WriteLn(IntToStr(Count(['ab', 'abc', 'a', 'abcd'])));
end.
