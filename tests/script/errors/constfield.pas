program ConstField;
{$mode delphi}
type
  TPoint = record
    X, Y: Integer;
  end;

procedure Show(const N: Integer; const P: TPoint);
var
  M: Integer;
begin
  M := N + P.X;
  P.Y := M;
end;

begin
end.
