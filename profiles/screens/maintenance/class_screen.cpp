// File: profiles/screens/maintenance/class_screen.cpp
#include "profiles/screens/maintenance/class_screen.h"

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/rights.h"
#include "profiles/core/show_dispatch.h"
#include "profiles/screens/frame/export_frame.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

// The shared maintenance frame takes this screen's captions, prompts, rights item, audit kind,
// table, locate function and next-number code from this table. In the log texts, the test shows %k
// filled with the padded code, as in "Edited Class      1", and the delete text also names the
// class.
const TMaintScreenConstants kClassScreen = {
    .formName = "frmClsMaint",
    .caption = "Class Maintenance",
    .apType = kApClass,
    .nextNumberCode = "006",
    .keptFrom = 4,
    .keptTo = 6,
    .numberWidth = platform::base::kProfileCodeWidth,
    .rightsItem = kSecurityClass,
    .auditKind = kKindClass,
    .historyTitle = "Class",
    .helpTopic = 12,
    .table = &TDataFiles::pvtClass,
    .tableDisplayName = "Class Table",
    .locate = &LocateClass,
    .sourceName = "Tellary.ClsMaint",
    .formStateSection = "ClsMaint",
    .kindName = "atClass",
    .numberKind = atClass,
    .alphaSaveKind = 'P',
    .alphaEnterKind = ' ',
    .countNumericEdits = true,
    .deleteNeedsPassword = false,
    .hintNoun = "class",
    .newItemName = "** New Item **",
    .saveQuestion = "You have changed this Class. Do you want to save changes?",
    .deleteQuestion = "Are you sure? Delete this Class?",
    .noNumber = "Must enter a Class Code before saving",
    .editRefused = "You are not allowed to edit classes.",
    .createRefused = "You are not allowed to create classes.",
    .deleteRefused = "You are not allowed to delete class.",
    .editLog = "Edited Class %k\r",
    .addLog = "Added Class %k\r",
    .deleteLog = "Deleted Class \r\n%k %n",
    .creationError = "Error creating class profile:",
};

namespace {

// Pairs the text shown in the risk list with the code kept as that item's value, which is what the
// RiskType column and the "0060044" extra field receive.
struct RiskScreenType {
  const char* text;
  const char* code;
};
// The 24 risk screen types in list order. The first entry, "Homeowners/Dwelling Fire" (4350), is
// the choice after a clear or a new class.
constexpr RiskScreenType kRiskScreenTypes[] = {
    {"Homeowners/Dwelling Fire", "4350"},
    {"Personal Auto", "4300"},
    {"Watercraft", "4250"},
    {"Personal Inland Marine", "4000"},
    {"Personal Umbrella", "4100"},
    {"Commercial Property", "4200"},
    {"Business Auto", "4400"},
    {"Worker's Comp", "4050"},
    {"Commercial General Liablility", "4150"},
    {"Commercial Umbrella", "4110"},
    {"Security Alarm Operations", "9000"},
    {"Private Security - Occurance", "9010"},
    {"Private Investigator", "9020"},
    {"Commercial Package", "4999"},
    {"Personal Package", "4998"},
    {"Mobile Home", "4351"},
    {"Airplanes", "8010"},
    {"Commercial Trucking, Special", "8020"},
    {"Homeowners Only", "9100"},
    {"Dwelling Fire Only", "9101"},
    {"Business Owners Policy", "9102"},
    {"Motorcycle", "9103"},
    {"Flood", "9104"},
    {"Tenant's Insurance", "9105"},
};

}  // namespace

// Builds every control before calling FormCreate, so FormCreate runs with all of them in place.
TfrmClsMaint::TfrmClsMaint(ui::TComponent* owner) : TMaintScreen(owner, kClassScreen) {
  apCls = MakeNumberControl("apCls", "Code");
  edtClsName = MakeNameEdit("edtClsName");
  edtClsName->SetMaxLength(50);
  edtAlpha = MakeAlphaEdit();
  // The class type list holds the codes P, C and O as values behind the words a person sees, and
  // starts on Personal.
  cbClsType = Make<ui::TComboBox>("cbClsType");
  cbClsType->Style = ui::TComboBoxStyle::csDropDownList;
  cbClsType->AddItem("Personal", "P");
  cbClsType->AddItem("Commercial", "C");
  cbClsType->AddItem("Other", "O");
  cbClsType->SetItemIndex(0);
  cbRiskType = Make<ui::TComboBox>("cbRiskType");
  cbRiskType->Style = ui::TComboBoxStyle::csDropDownList;
  // Each risk type adds its text as the item and its four-digit code as the value, in table order.
  for (const auto& type : kRiskScreenTypes) cbRiskType->AddItem(type.text, type.code);
  cbRiskType->SetItemIndex(0);
  // The walk passes the lists by: their change alone still asks to save.
  cbClsType->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  cbRiskType->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  // The Sub Class button opens the subclasses of the class shown, through RzButton1Click.
  RzButton1 = Make<ui::TButton>("RzButton1");
  RzButton1->SetCaption("Sub Class");
  RzButton1->OnClick = [this](ui::TComponent*) { RzButton1Click(); };
  // Gives the two lists their captions: "Class Type" and "Risk Screen Type".
  MakeFieldLabels(this, {{cbClsType, "lblClsType", "Class Type"}, {cbRiskType, "lblRiskType", "Risk Screen Type"}});
  FormCreate();
}

// Both lists go back to their first item rather than to no choice, so a new class starts as
// Personal with Homeowners/Dwelling Fire.
void TfrmClsMaint::ClearField() {
  apCls->SetText("");
  edtClsName->SetText("");
  edtAlpha->SetText("");
  cbClsType->SetItemIndex(0);
  cbRiskType->SetItemIndex(0);
}

// Name and both types come from the row. The alpha code comes from the host's "0060602" extra
// field, read under the key that KeyNumber forms from the stored Number column.
void TfrmClsMaint::LoadFields(platform::pvdb::TPvTable& table) {
  edtClsName->SetText(Trim(table.FieldByName("Name").AsString()));
  // A value outside a list leaves that list without a choice.
  cbClsType->SetValue(Trim(table.FieldByName("ClassType").AsString()));
  cbRiskType->SetValue(Trim(table.FieldByName("RiskType").AsString()));
  const std::string key = KeyNumber(table.FieldByName("Number").AsString());
  // Opens the host's files before the extra field is read.
  host_calls::Calls().OpenDBFiles2();
  edtAlpha->SetText(ReadExtraField(kClsAlphaField, key));
}

// The alpha code is not a column of the row, so it is held in savedAlpha_ for StoreExtraFields.
// That field therefore carries the alpha of the last WriteColumns call.
void TfrmClsMaint::WriteColumns(platform::pvdb::TPvTable& table, const std::string& alpha) {
  savedAlpha_ = alpha;
  table.FieldByName("Name").SetAsString(edtClsName->Text());
  // A list left without a choice gives an empty value, and that empty value is what gets written.
  table.FieldByName("ClassType").SetAsString(cbClsType->Value());
  table.FieldByName("RiskType").SetAsString(cbRiskType->Value());
}

// The class's "ap" record gets the name only, with no address data.
void TfrmClsMaint::FillApFields(TApImage& image) {
  PutApName(image);
  PutApNoAddress(image);
}

// Lists the three extra fields stored under the key of number, so the frame can handle them as a
// group.
std::vector<TExtraField> TfrmClsMaint::SavedExtraFields(const std::string& number) const {
  return ExtraFieldsUnder({kClsAlphaField, kClsTypeField, kClsRiskTypeField}, KeyNumber(number));
}

// Writes the alpha code, class type and risk type under the key of the code now in the control.
// The host files are opened first and closed afterwards. Each put's result is dropped, so a failed
// put does not stop the others.
void TfrmClsMaint::StoreExtraFields() {
  const std::string key = KeyNumber(apCls->Text());
  host_calls::Calls().OpenDBFiles2();
  (void)PutExtraField(kClsAlphaField, savedAlpha_, key);
  (void)PutExtraField(kClsTypeField, cbClsType->Value(), key);
  (void)PutExtraField(kClsRiskTypeField, cbRiskType->Value(), key);
  host_calls::Calls().CloseDBFiles();
}

void TfrmClsMaint::RzButton1Click() {
  RunGuarded("RzButton1Click", [&] {
    // Cancel, or a Yes whose save fails, ends here and nothing is opened.
    if (!CheckForSave(this)) return;
    std::string subClass;
    // No subclass is chosen: subClass goes out empty, and whatever the call leaves in it is not
    // used.
    CallShowExport(TShowExport::ShowSubClassProfile, apCls->Text(), subClass);
  });
}

}  // namespace profiles

extern "C" {

// Opens the class screen modally through the shared template. The number is read and is not
// written back.
int32_t ShowClsProfile(char* number) {
  return profiles::ShowMaintenanceScreen<profiles::TfrmClsMaint>("ShowClsProfile", number);
}

}  // extern "C"
