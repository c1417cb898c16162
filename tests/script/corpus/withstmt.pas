program WithStmt;
{$mode delphi}
uses SysUtils;
type
  TSize = record
    W, H: Integer;
  end;
  TItem = record
    Name: String;
    Size: TSize;
    Tags: array[0..1] of String;
  end;
var
  a: TItem;
  list: array of TItem;
  i: Integer;
  Name: String;

procedure Fill(var it: TItem; const n: String);
begin
  with it do begin
    Name := n;
    Size.W := Length(n);
    with Size do H := W * 2;
    Tags[0] := 'first';
    Tags[1] := Name + '!';
  end;
end;

function Sized(w: Integer): TSize;
begin
  Result.W := w;
  Result.H := w + 1;
end;

function Area(const it: TItem): Integer;
begin
  with it.Size do Result := W * H;
end;

begin
  Name := 'global';
  Fill(a, 'abc');
  WriteLn(a.Name + ' ' + IntToStr(a.Size.W) + 'x' + IntToStr(a.Size.H) + ' ' + a.Tags[0] + a.Tags[1]);
  WriteLn(IntToStr(Area(a)) + ' ' + Name);
  SetLength(list, 3);
  for i := 0 to 2 do
    with list[i] do begin
      Name := 'item' + IntToStr(i);
      Size.W := i;
    end;
  with list[1], Size do H := 40 + W;
  for i := 0 to 2 do WriteLn(list[i].Name + ' ' + IntToStr(list[i].Size.W) + ' ' + IntToStr(list[i].Size.H));
  with Sized(4) do WriteLn(IntToStr(W * H));
  // Outside the with statement the global is seen again.
  with a do Name := 'changed';
  WriteLn(a.Name + ' ' + Name);
end.
