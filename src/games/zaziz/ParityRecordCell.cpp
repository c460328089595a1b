/*
 * Copies one draw record into the row's texts and switches each colour mark by its own flag, so
 * several marks can show at once.
 */
#include "games/zaziz/ParityRecordCell.h"

#include "games/zaziz/ZazIzOrderTexts.h"

namespace zaziz {

namespace {
// The key is looked up before it is read, and just a real boolean counts: the text "true" or the
// number 1 gives false.
bool IsTrue(const MessageDict& record, const char* key) {
    return record.is_object() && record.contains(key) && record[key].is_boolean() && record[key].get<bool>();
}
}  // namespace

void ParityRecordCell::Bind(ui::Binder& b) {
    b.Field("periodText", periodText);
    b.Field("priceText", priceText);
    b.Field("numberText", numberText);
    b.Field("greenImage", greenImage);
    b.Field("redImage", redImage);
    b.Field("violetImage", violetImage);
}

void ParityRecordCell::LoadData(const MessageDict& record) {
    periodText->text = FieldText(record, "period");
    priceText->text = FieldText(record, "price");
    numberText->text = FieldText(record, "last_num");
    greenImage->SetActive(IsTrue(record, "is_green"));
    redImage->SetActive(IsTrue(record, "is_red"));
    violetImage->SetActive(IsTrue(record, "is_violet"));
}

}  // namespace zaziz
