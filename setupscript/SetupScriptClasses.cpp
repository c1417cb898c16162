// The classes a setup's script works with: the standard window classes (strings lists, fonts and
// canvases, controls, forms) and the program's own (its controls, form bases and the wizard form
// reached through WizardForm). The declarations are what the compiler checks scripts against; the
// handlers refuse until setup.exe binds them (setupscript/ScriptClasses*Win32.cpp).
#include <cctype>
#include <string>

#include "script/ScriptErrors.h"
#include "setupscript/SetupScriptLibrary.h"
#include "system/AsciiText.h"

namespace vs::script {

namespace {

const char* const kClassTypes = R"(
type
  TColor = Integer;
  TCursor = Integer;
  TModalResult = Integer;
  TFontStyle = (fsBold, fsItalic, fsUnderline, fsStrikeOut);
  TFontStyles = set of TFontStyle;
  TAlignment = (taLeftJustify, taRightJustify, taCenter);
  TAlign = (alNone, alTop, alBottom, alLeft, alRight, alClient);
  TBevelShape = (bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer);
  TPanelBevel = (bvNone, bvLowered, bvRaised, bvSpace);
  TScrollStyle = (ssNone, ssHorizontal, ssVertical, ssBoth);
  TCheckBoxState = (cbUnchecked, cbChecked, cbGrayed);
  TComboBoxStyle = (csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable);
  TDuplicates = (dupIgnore, dupAccept, dupError);
  TPosition = (poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
    poMainFormCenter, poOwnerFormCenter);
  TFormBorderStyle = (bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin);
  TPenStyle = (psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame);
  TBrushStyle = (bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross);
  TRect = record
    Left, Top, Right, Bottom: Integer;
  end;
)";

// System colours are the colour index with the top bit set, which an Integer holds as negative.
const char* const kClassConstants = R"(
const
  clBlack = $000000; clMaroon = $000080; clGreen = $008000; clOlive = $008080; clNavy = $800000;
  clPurple = $800080; clTeal = $808000; clGray = $808080; clSilver = $C0C0C0; clRed = $0000FF;
  clLime = $00FF00; clYellow = $00FFFF; clBlue = $FF0000; clFuchsia = $FF00FF; clAqua = $FFFF00;
  clWhite = $FFFFFF; clNone = $1FFFFFFF; clDefault = $20000000;
  clScrollBar = -2147483648; clBackground = -2147483647; clActiveCaption = -2147483646;
  clInactiveCaption = -2147483645; clMenu = -2147483644; clWindow = -2147483643;
  clWindowFrame = -2147483642; clMenuText = -2147483641; clWindowText = -2147483640;
  clCaptionText = -2147483639; clActiveBorder = -2147483638; clInactiveBorder = -2147483637;
  clAppWorkSpace = -2147483636; clHighlight = -2147483635; clHighlightText = -2147483634;
  clBtnFace = -2147483633; clBtnShadow = -2147483632; clGrayText = -2147483631; clBtnText = -2147483630;
  clInactiveCaptionText = -2147483629; clBtnHighlight = -2147483628; clInfoText = -2147483625;
  clInfoBk = -2147483624;
  mrNone = 0; mrOk = 1; mrCancel = 2; mrAbort = 3; mrRetry = 4; mrIgnore = 5; mrYes = 6; mrNo = 7;
  mrAll = 8; mrNoToAll = 9; mrYesToAll = 10;
  crDefault = 0; crNone = -1; crArrow = -2; crCross = -3; crIBeam = -4; crSizeNESW = -6;
  crSizeNS = -7; crSizeNWSE = -8; crSizeWE = -9; crUpArrow = -10; crHourGlass = -11; crNo = -18;
  crAppStart = -19; crHelp = -20; crHandPoint = -21; crSizeAll = -22;
)";

} // namespace

const std::vector<TScriptClass>& SetupClasses()
{
    // Parents come before their children (TGraphicsObject before TFont, its child).
    static const std::vector<TScriptClass> classes = {
        {"TObject", ""},
        {"TPersistent", "TObject"},
        {"TComponent", "TPersistent"},
        {"TStrings", "TPersistent"},
        {"TStringList", "TStrings"},
        {"TGraphicsObject", "TPersistent"},
        {"TFont", "TGraphicsObject"},
        {"TCanvas", "TPersistent"},
        {"TPen", "TGraphicsObject"},
        {"TBrush", "TGraphicsObject"},
        {"TControl", "TComponent"},
        {"TWinControl", "TControl"},
        {"TGraphicControl", "TControl"},
        {"TCustomControl", "TWinControl"},
        {"TDragObject", "TObject"},
        {"TScrollingWinControl", "TWinControl"},
        {"TForm", "TScrollingWinControl"},
        {"TCustomLabel", "TGraphicControl"},
        {"TLabel", "TCustomLabel"},
        {"TCustomEdit", "TWinControl"},
        {"TEdit", "TCustomEdit"},
        {"TCustomMemo", "TCustomEdit"},
        {"TMemo", "TCustomMemo"},
        {"TCustomComboBox", "TWinControl"},
        {"TComboBox", "TCustomComboBox"},
        {"TButtonControl", "TWinControl"},
        {"TButton", "TButtonControl"},
        {"TCustomCheckBox", "TButtonControl"},
        {"TCheckBox", "TCustomCheckBox"},
        {"TRadioButton", "TButtonControl"},
        {"TCustomListBox", "TWinControl"},
        {"TListBox", "TCustomListBox"},
        {"TPaintBox", "TGraphicControl"},
        {"TBevel", "TGraphicControl"},
        {"TCustomPanel", "TCustomControl"},
        {"TPanel", "TCustomPanel"},
        {"TPage", "TCustomControl"},
        {"TNotebook", "TCustomControl"},
        // The program's own.
        {"TNewStaticText", "TWinControl"},
        {"TNewCheckListBox", "TCustomListBox"},
        {"TNewDirectoryListBox", "TCustomListBox"},
        {"TNewDriveComboBox", "TCustomComboBox"},
        {"TNewPathLabel", "TCustomLabel"},
        {"TNewProgressBar", "TWinControl"},
        {"TRichEditViewer", "TMemo"},
        {"TUIStateForm", "TForm"},
        {"TSetupChildForm", "TUIStateForm"},
        {"TWizardForm", "TSetupChildForm"},
    };
    return classes;
}

const std::vector<TClassMember>& SetupClassMembers()
{
    using M = TClassMember;
    static const std::vector<TClassMember> members = {
        {M::Method, "TObject", "procedure TObject.Free;"},
        {M::ReadOnly, "TObject", "property ClassName: String;"},

        {M::ReadWrite, "TComponent", "property Name: String;"},
        {M::ReadWrite, "TComponent", "property Tag: Longint;"},
        {M::ReadOnly, "TComponent", "property Owner: TComponent;"},

        {M::Method, "TStrings", "function TStrings.Add(const S: String): Integer;"},
        {M::Method, "TStrings", "procedure TStrings.Append(const S: String);"},
        {M::Method, "TStrings", "function TStrings.AddObject(const S: String; AObject: TObject): Integer;"},
        {M::Method, "TStrings", "procedure TStrings.Insert(Index: Integer; const S: String);"},
        {M::Method, "TStrings", "procedure TStrings.Delete(Index: Integer);"},
        {M::Method, "TStrings", "procedure TStrings.Clear;"},
        {M::Method, "TStrings", "function TStrings.IndexOf(const S: String): Integer;"},
        {M::Method, "TStrings", "procedure TStrings.BeginUpdate;"},
        {M::Method, "TStrings", "procedure TStrings.EndUpdate;"},
        {M::Method, "TStrings", "procedure TStrings.LoadFromFile(const FileName: String);"},
        {M::Method, "TStrings", "procedure TStrings.SaveToFile(const FileName: String);"},
        {M::ReadOnly, "TStrings", "property Count: Integer;"},
        {M::ReadWrite, "TStrings", "property Strings[Index: Integer]: String; default;"},
        {M::ReadWrite, "TStrings", "property Objects[Index: Integer]: TObject;"},
        {M::ReadWrite, "TStrings", "property Text: String;"},
        {M::ReadWrite, "TStrings", "property CommaText: String;"},
        {M::ReadOnly, "TStrings", "property Names[Index: Integer]: String;"},
        {M::ReadWrite, "TStrings", "property Values[const Name: String]: String;"},

        {M::Method, "TStringList", "constructor TStringList.Create;"},
        {M::Method, "TStringList", "procedure TStringList.Sort;"},
        {M::ReadWrite, "TStringList", "property Sorted: Boolean;"},
        {M::ReadWrite, "TStringList", "property Duplicates: TDuplicates;"},
        {M::ReadWrite, "TStringList", "property CaseSensitive: Boolean;"},

        {M::ReadWrite, "TFont", "property Name: String;"},
        {M::ReadWrite, "TFont", "property Size: Integer;"},
        {M::ReadWrite, "TFont", "property Height: Integer;"},
        {M::ReadWrite, "TFont", "property Color: TColor;"},
        {M::ReadWrite, "TFont", "property Style: TFontStyles;"},

        {M::ReadWrite, "TPen", "property Color: TColor;"},
        {M::ReadWrite, "TPen", "property Width: Integer;"},
        {M::ReadWrite, "TPen", "property Style: TPenStyle;"},
        {M::ReadWrite, "TBrush", "property Color: TColor;"},
        {M::ReadWrite, "TBrush", "property Style: TBrushStyle;"},

        {M::ReadOnly, "TCanvas", "property Pen: TPen;"},
        {M::ReadOnly, "TCanvas", "property Brush: TBrush;"},
        {M::ReadOnly, "TCanvas", "property Font: TFont;"},
        {M::Method, "TCanvas", "procedure TCanvas.TextOut(X, Y: Integer; const Text: String);"},
        {M::Method, "TCanvas", "function TCanvas.TextWidth(const Text: String): Integer;"},
        {M::Method, "TCanvas", "function TCanvas.TextHeight(const Text: String): Integer;"},
        {M::Method, "TCanvas", "procedure TCanvas.Rectangle(X1, Y1, X2, Y2: Integer);"},
        {M::Method, "TCanvas", "procedure TCanvas.Ellipse(X1, Y1, X2, Y2: Integer);"},
        {M::Method, "TCanvas", "procedure TCanvas.FillRect(const Rect: TRect);"},
        {M::Method, "TCanvas", "procedure TCanvas.MoveTo(X, Y: Integer);"},
        {M::Method, "TCanvas", "procedure TCanvas.LineTo(X, Y: Integer);"},

        {M::ReadWrite, "TControl", "property Left: Integer;"},
        {M::ReadWrite, "TControl", "property Top: Integer;"},
        {M::ReadWrite, "TControl", "property Width: Integer;"},
        {M::ReadWrite, "TControl", "property Height: Integer;"},
        {M::ReadWrite, "TControl", "property ClientWidth: Integer;"},
        {M::ReadWrite, "TControl", "property ClientHeight: Integer;"},
        {M::ReadWrite, "TControl", "property Visible: Boolean;"},
        {M::ReadWrite, "TControl", "property Enabled: Boolean;"},
        {M::ReadWrite, "TControl", "property Parent: TWinControl;"},
        {M::ReadWrite, "TControl", "property Hint: String;"},
        {M::ReadWrite, "TControl", "property ShowHint: Boolean;"},
        {M::ReadWrite, "TControl", "property Cursor: TCursor;"},
        {M::ReadWrite, "TControl", "property Align: TAlign;"},
        {M::ReadWrite, "TControl", "property Color: TColor;"},
        {M::ReadOnly, "TControl", "property Font: TFont;"},
        {M::Method, "TControl", "procedure TControl.SetBounds(ALeft, ATop, AWidth, AHeight: Integer);"},
        {M::Method, "TControl", "procedure TControl.Show;"},
        {M::Method, "TControl", "procedure TControl.Hide;"},
        {M::Method, "TControl", "procedure TControl.Refresh;"},
        {M::Method, "TControl", "procedure TControl.Repaint;"},
        {M::Method, "TControl", "procedure TControl.Invalidate;"},
        {M::Method, "TControl", "procedure TControl.BringToFront;"},
        {M::Method, "TControl", "procedure TControl.SendToBack;"},

        {M::Method, "TWinControl", "procedure TWinControl.SetFocus;"},
        {M::Method, "TWinControl", "function TWinControl.Focused: Boolean;"},
        {M::Method, "TWinControl", "function TWinControl.CanFocus: Boolean;"},
        {M::ReadWrite, "TWinControl", "property TabStop: Boolean;"},
        {M::ReadWrite, "TWinControl", "property TabOrder: Integer;"},
        {M::ReadOnly, "TWinControl", "property Handle: Longint;"},
        {M::ReadOnly, "TWinControl", "property ControlCount: Integer;"},
        {M::ReadOnly, "TWinControl", "property Controls[Index: Integer]: TControl;"},

        {M::Method, "TForm", "constructor TForm.Create(AOwner: TComponent);"},
        {M::Method, "TForm", "function TForm.ShowModal: Integer;"},
        {M::Method, "TForm", "procedure TForm.Close;"},
        {M::ReadWrite, "TForm", "property Caption: String;"},
        {M::ReadWrite, "TForm", "property ModalResult: TModalResult;"},
        {M::ReadWrite, "TForm", "property ActiveControl: TWinControl;"},
        {M::ReadWrite, "TForm", "property Position: TPosition;"},
        {M::ReadWrite, "TForm", "property BorderStyle: TFormBorderStyle;"},

        {M::ReadWrite, "TCustomLabel", "property Caption: String;"},
        {M::ReadWrite, "TCustomLabel", "property AutoSize: Boolean;"},
        {M::ReadWrite, "TCustomLabel", "property WordWrap: Boolean;"},
        {M::ReadWrite, "TCustomLabel", "property Alignment: TAlignment;"},
        {M::ReadWrite, "TCustomLabel", "property FocusControl: TWinControl;"},
        {M::ReadWrite, "TCustomLabel", "property OnClick: TNotifyEvent;"},
        {M::Method, "TLabel", "constructor TLabel.Create(AOwner: TComponent);"},

        {M::ReadWrite, "TCustomEdit", "property Text: String;"},
        {M::ReadWrite, "TCustomEdit", "property MaxLength: Integer;"},
        {M::ReadWrite, "TCustomEdit", "property PasswordChar: Char;"},
        {M::ReadWrite, "TCustomEdit", "property ReadOnly: Boolean;"},
        {M::ReadWrite, "TCustomEdit", "property OnChange: TNotifyEvent;"},
        {M::Method, "TCustomEdit", "procedure TCustomEdit.SelectAll;"},
        {M::Method, "TEdit", "constructor TEdit.Create(AOwner: TComponent);"},

        {M::ReadOnly, "TCustomMemo", "property Lines: TStrings;"},
        {M::ReadWrite, "TCustomMemo", "property ScrollBars: TScrollStyle;"},
        {M::ReadWrite, "TCustomMemo", "property WordWrap: Boolean;"},
        {M::Method, "TMemo", "constructor TMemo.Create(AOwner: TComponent);"},

        {M::ReadOnly, "TCustomComboBox", "property Items: TStrings;"},
        {M::ReadWrite, "TCustomComboBox", "property ItemIndex: Integer;"},
        {M::ReadWrite, "TCustomComboBox", "property Text: String;"},
        {M::ReadWrite, "TCustomComboBox", "property Style: TComboBoxStyle;"},
        {M::ReadWrite, "TCustomComboBox", "property OnChange: TNotifyEvent;"},
        {M::Method, "TComboBox", "constructor TComboBox.Create(AOwner: TComponent);"},

        {M::ReadWrite, "TButtonControl", "property Caption: String;"},
        {M::ReadWrite, "TButtonControl", "property OnClick: TNotifyEvent;"},
        {M::Method, "TButton", "constructor TButton.Create(AOwner: TComponent);"},
        {M::ReadWrite, "TButton", "property ModalResult: TModalResult;"},
        {M::ReadWrite, "TButton", "property Default: Boolean;"},
        {M::ReadWrite, "TButton", "property Cancel: Boolean;"},
        {M::ReadWrite, "TCustomCheckBox", "property Checked: Boolean;"},
        {M::ReadWrite, "TCustomCheckBox", "property State: TCheckBoxState;"},
        {M::ReadWrite, "TCustomCheckBox", "property AllowGrayed: Boolean;"},
        {M::Method, "TCheckBox", "constructor TCheckBox.Create(AOwner: TComponent);"},
        {M::Method, "TRadioButton", "constructor TRadioButton.Create(AOwner: TComponent);"},
        {M::ReadWrite, "TRadioButton", "property Checked: Boolean;"},

        {M::ReadOnly, "TCustomListBox", "property Items: TStrings;"},
        {M::ReadWrite, "TCustomListBox", "property ItemIndex: Integer;"},
        {M::ReadWrite, "TCustomListBox", "property OnClick: TNotifyEvent;"},
        {M::Method, "TListBox", "constructor TListBox.Create(AOwner: TComponent);"},

        {M::Method, "TPaintBox", "constructor TPaintBox.Create(AOwner: TComponent);"},
        {M::ReadOnly, "TPaintBox", "property Canvas: TCanvas;"},
        {M::ReadWrite, "TPaintBox", "property OnPaint: TNotifyEvent;"},
        {M::Method, "TBevel", "constructor TBevel.Create(AOwner: TComponent);"},
        {M::ReadWrite, "TBevel", "property Shape: TBevelShape;"},

        {M::ReadWrite, "TCustomPanel", "property Caption: String;"},
        {M::ReadWrite, "TCustomPanel", "property BevelOuter: TPanelBevel;"},
        {M::ReadWrite, "TCustomPanel", "property BevelInner: TPanelBevel;"},
        {M::ReadWrite, "TCustomPanel", "property Alignment: TAlignment;"},
        {M::Method, "TPanel", "constructor TPanel.Create(AOwner: TComponent);"},

        {M::ReadOnly, "TPage", "property Caption: String;"},
        {M::ReadWrite, "TNotebook", "property ActivePage: String;"},
        {M::ReadWrite, "TNotebook", "property PageIndex: Integer;"},
        {M::ReadOnly, "TNotebook", "property Pages: TStrings;"},

        {M::ReadWrite, "TNewStaticText", "property Caption: String;"},
        {M::ReadWrite, "TNewStaticText", "property AutoSize: Boolean;"},
        {M::ReadWrite, "TNewStaticText", "property WordWrap: Boolean;"},
        {M::ReadWrite, "TNewStaticText", "property FocusControl: TWinControl;"},
        {M::ReadWrite, "TNewStaticText", "property OnClick: TNotifyEvent;"},
        {M::Method, "TNewStaticText", "constructor TNewStaticText.Create(AOwner: TComponent);"},

        {M::Method, "TNewCheckListBox", "constructor TNewCheckListBox.Create(AOwner: TComponent);"},
        {M::Method, "TNewCheckListBox", "function TNewCheckListBox.AddCheckBox(const ACaption, ASubItem: String; ALevel: Byte; AChecked, AEnabled, AHasInternalChildren: Boolean; AObject: TObject): Integer;"},
        {M::Method, "TNewCheckListBox", "function TNewCheckListBox.AddGroup(const ACaption, ASubItem: String; ALevel: Byte; AObject: TObject): Integer;"},
        {M::Method, "TNewCheckListBox", "function TNewCheckListBox.AddRadioButton(const ACaption, ASubItem: String; ALevel: Byte; AChecked, AEnabled: Boolean; AObject: TObject): Integer;"},
        {M::ReadWrite, "TNewCheckListBox", "property Checked[Index: Integer]: Boolean;"},
        {M::ReadWrite, "TNewCheckListBox", "property State[Index: Integer]: TCheckBoxState;"},
        {M::ReadWrite, "TNewCheckListBox", "property ItemEnabled[Index: Integer]: Boolean;"},
        {M::ReadWrite, "TNewCheckListBox", "property ItemObject[Index: Integer]: TObject;"},
        {M::ReadWrite, "TNewCheckListBox", "property ItemSubItem[Index: Integer]: String;"},

        {M::Method, "TNewDirectoryListBox", "constructor TNewDirectoryListBox.Create(AOwner: TComponent);"},
        {M::ReadWrite, "TNewDirectoryListBox", "property Drive: Char;"},
        {M::ReadWrite, "TNewDirectoryListBox", "property Directory: String;"},
        {M::ReadOnly, "TNewDirectoryListBox", "property PreserveCase: Boolean;"},
        {M::ReadOnly, "TNewDirectoryListBox", "property CaseSensitive: Boolean;"},
        {M::Method, "TNewDirectoryListBox", "function TNewDirectoryListBox.FileCompareText(const A, B: String): Integer;"},
        {M::Method, "TNewDirectoryListBox", "function TNewDirectoryListBox.GetItemPath(Index: Integer): String;"},
        {M::Method, "TNewDirectoryListBox", "procedure TNewDirectoryListBox.OpenCurrent;"},
        {M::Method, "TNewDirectoryListBox", "procedure TNewDirectoryListBox.Refresh;"},

        {M::Method, "TNewDriveComboBox", "constructor TNewDriveComboBox.Create(AOwner: TComponent);"},
        {M::ReadWrite, "TNewDriveComboBox", "property Drive: Char;"},
        {M::ReadWrite, "TNewDriveComboBox", "property Text: String;"},

        {M::Method, "TNewPathLabel", "constructor TNewPathLabel.Create(AOwner: TComponent);"},
        {M::Method, "TNewProgressBar", "constructor TNewProgressBar.Create(AOwner: TComponent);"},
        {M::ReadWrite, "TNewProgressBar", "property Min: Longint;"},
        {M::ReadWrite, "TNewProgressBar", "property Max: Longint;"},
        {M::ReadWrite, "TNewProgressBar", "property Position: Longint;"},
        {M::Method, "TRichEditViewer", "constructor TRichEditViewer.Create(AOwner: TComponent);"},
        {M::WriteOnly, "TRichEditViewer", "property RTFText: String;"},

        // The wizard's components in the order the script interface lists them.
        {M::ReadOnly, "TWizardForm", "property CancelButton: TButton;"},
        {M::ReadOnly, "TWizardForm", "property NextButton: TButton;"},
        {M::ReadOnly, "TWizardForm", "property BackButton: TButton;"},
        {M::ReadOnly, "TWizardForm", "property OuterNotebook: TNotebook;"},
        {M::ReadOnly, "TWizardForm", "property InnerNotebook: TNotebook;"},
        {M::ReadOnly, "TWizardForm", "property DiskSpaceLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property DirEdit: TEdit;"},
        {M::ReadOnly, "TWizardForm", "property DirList: TNewDirectoryListBox;"},
        {M::ReadOnly, "TWizardForm", "property DriveList: TNewDriveComboBox;"},
        {M::ReadOnly, "TWizardForm", "property GroupEdit: TEdit;"},
        {M::ReadOnly, "TWizardForm", "property NoIconsCheck: TCheckBox;"},
        {M::ReadOnly, "TWizardForm", "property GroupList: TListBox;"},
        {M::ReadOnly, "TWizardForm", "property PasswordLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property PasswordEdit: TEdit;"},
        {M::ReadOnly, "TWizardForm", "property PasswordEditLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property ReadyMemo: TMemo;"},
        {M::ReadOnly, "TWizardForm", "property TypesCombo: TComboBox;"},
        {M::ReadOnly, "TWizardForm", "property Bevel: TBevel;"},
        {M::ReadOnly, "TWizardForm", "property PicturePaintBox: TPaintBox;"},
        {M::ReadOnly, "TWizardForm", "property WelcomeLabel1: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property InfoBeforeMemo: TRichEditViewer;"},
        {M::ReadOnly, "TWizardForm", "property InfoBeforeClickLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property MainPanel: TPanel;"},
        {M::ReadOnly, "TWizardForm", "property Bevel1: TBevel;"},
        {M::ReadOnly, "TWizardForm", "property PageNameLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property PageDescriptionLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property SmallPicturePaintBox: TPaintBox;"},
        {M::ReadOnly, "TWizardForm", "property ReadyLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property FinishedLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property YesRadio: TRadioButton;"},
        {M::ReadOnly, "TWizardForm", "property NoRadio: TRadioButton;"},
        {M::ReadOnly, "TWizardForm", "property PicturePaintBox2: TPaintBox;"},
        {M::ReadOnly, "TWizardForm", "property WelcomeLabel2: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property LicenseLabel1: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property LicenseMemo: TRichEditViewer;"},
        {M::ReadOnly, "TWizardForm", "property InfoAfterMemo: TRichEditViewer;"},
        {M::ReadOnly, "TWizardForm", "property InfoAfterClickLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property ComponentsList: TNewCheckListBox;"},
        {M::ReadOnly, "TWizardForm", "property ComponentsDiskSpaceLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property BeveledLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property StatusLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property FilenameLabel: TNewPathLabel;"},
        {M::ReadOnly, "TWizardForm", "property ProgressGauge: TNewProgressBar;"},
        {M::ReadOnly, "TWizardForm", "property SelectDirLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property SelectStartMenuFolderLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property SelectComponentsLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property SelectTasksLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property LicenseAcceptedRadio: TRadioButton;"},
        {M::ReadOnly, "TWizardForm", "property LicenseNotAcceptedRadio: TRadioButton;"},
        {M::ReadOnly, "TWizardForm", "property UserInfoNameLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property UserInfoNameEdit: TEdit;"},
        {M::ReadOnly, "TWizardForm", "property UserInfoOrgLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property UserInfoOrgEdit: TEdit;"},
        {M::ReadOnly, "TWizardForm", "property PreparingErrorPaintBox: TPaintBox;"},
        {M::ReadOnly, "TWizardForm", "property PreparingLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property FinishedHeadingLabel: TNewStaticText;"},
        {M::ReadOnly, "TWizardForm", "property ScriptDlgPanel: TPanel;"},
        {M::ReadOnly, "TWizardForm", "property TasksList: TNewCheckListBox;"},
        {M::ReadOnly, "TWizardForm", "property RunList: TNewCheckListBox;"},
        {M::ReadOnly, "TWizardForm", "property OldTextHeight: Integer;"},
        {M::ReadOnly, "TWizardForm", "property NewTextHeight: Integer;"},
        {M::ReadOnly, "TWizardForm", "property CurPage: Byte;"},
        {M::Method, "TWizardForm", "function TWizardForm.AdjustLabelHeight(ALabel: TNewStaticText): Integer;"},
        {M::Method, "TWizardForm", "procedure TWizardForm.IncTopDecHeight(AControl: TControl; Amount: Integer);"},
    };
    return members;
}

namespace {

// "property Name[...]: Type;" -> "Name"
std::string PropertyName(const std::string& declaration)
{
    size_t a = declaration.find(' ') + 1;
    size_t b = declaration.find_first_of("[:", a);
    return declaration.substr(a, b - a);
}

} // namespace

std::vector<std::string> MemberHandlerNames(const TClassMember& m)
{
    if (m.Access == TClassMember::Method) {
        const TDecl d = ParseDecl(m.Declaration);
        return {Upper(d.Class + "." + d.Name)};
    }
    const std::string base = Upper(std::string(m.Class) + "." + PropertyName(m.Declaration));
    std::vector<std::string> names;
    if (m.Access != TClassMember::WriteOnly) names.push_back(base + "_GET");
    if (m.Access != TClassMember::ReadOnly) names.push_back(base + "_SET");
    return names;
}

void AddSetupClasses(THost& host)
{
    host.AddPrelude(kClassTypes);
    host.AddPrelude(kClassConstants);
    for (const char* ordinal : {"TColor", "TCursor", "TModalResult", "TFontStyle", "TAlignment", "TAlign", "TBevelShape", "TPanelBevel",
                                "TScrollStyle", "TCheckBoxState", "TComboBoxStyle", "TDuplicates", "TPenStyle", "TBrushStyle",
                                "TPosition", "TFormBorderStyle"})
        host.AddType(ordinal, TKind::I32);
    host.AddType("TFontStyles", TKind::Str);
    host.AddType("TRect", TKind::Box);
    for (const TScriptClass& c : SetupClasses()) host.AddClass(c.Name, c.Parent);
    for (const TClassMember& m : SetupClassMembers()) {
        const std::string name = MemberHandlerNames(m).front();
        const THostFunction refuse = [name](TExec&, TValue*, TValue*) {
            throw EScriptEngineError(name.substr(0, name.rfind('_') == std::string::npos ? name.size() : name.rfind('_')) +
                                     " is not available in this program");
        };
        if (m.Access == TClassMember::Method) host.AddFunction(m.Declaration, refuse);
        else
            host.AddProperty(m.Class, m.Declaration, m.Access == TClassMember::WriteOnly ? THostFunction() : refuse,
                             m.Access == TClassMember::ReadOnly ? THostFunction() : refuse);
    }
    host.AddVariable("WizardForm", "TWizardForm");
}

} // namespace vs::script
