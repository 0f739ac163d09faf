#include "MemoryDataSet.h"

#include "core/Errors.h"

#include <gtest/gtest.h>

namespace {

TMemoryDataSet Pupils() {
  return TMemoryDataSet({{"ID", TFieldType::ftInteger, 0, true}, {"NAME", TFieldType::ftString, 20, true}},
                        {{1, "Ann"}, {2, "Bob"}, {3, "Cid"}});
}

std::vector<int64_t> VisibleIds(TDataSet& data) {
  std::vector<int64_t> ids;
  for (data.First(); !data.Eof(); data.Next()) ids.push_back(data.FieldByName("ID").AsInteger());
  return ids;
}

// Loaded values are converted to their fields; a value equal to the record
// before's is held once, however many records repeat it.
TEST(DataSet, LoadedRecordsAreConvertedAndShareRepeatedValues) {
  const std::string note(900, 'n');
  TMemoryDataSet data({{"CODE", TFieldType::ftString, 3}, {"NOTE", TFieldType::ftMemo}, {"N", TFieldType::ftInteger}},
                      {{"abcdef", Variant(note), "7"},
                       {"abcdef", Variant(note), 7},
                       {"abc", Variant(note + "!"), 7.0},
                       {"abc", Variant(note + "!"), Variant::Null()}});
  data.Open();
  std::vector<std::string> codes, notes;
  std::vector<Variant> numbers;
  std::vector<const char*> noteTexts;
  for (data.First(); !data.Eof(); data.Next()) {
    codes.push_back(data.FieldByName("CODE").AsString());
    notes.push_back(data.FieldByName("NOTE").AsString());
    numbers.push_back(data.FieldByName("N").Value());
    noteTexts.push_back(data.FieldByName("NOTE").Value().TextView().data());
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"abc", "abc", "abc", "abc"}));
  EXPECT_EQ(notes, (std::vector<std::string>{note, note, note + "!", note + "!"}));
  EXPECT_EQ(numbers, (std::vector<Variant>{int64_t{7}, int64_t{7}, int64_t{7}, Variant::Null()}));
  EXPECT_EQ(noteTexts[0], noteTexts[1]);
  EXPECT_EQ(noteTexts[2], noteTexts[3]);
  EXPECT_NE(noteTexts[1], noteTexts[2]);
}

TEST(DataSet, OpensOnTheFirstRecordAndWalksBothWays) {
  TMemoryDataSet data = Pupils();
  EXPECT_FALSE(data.Active());
  data.Open();
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(data.RecordCount(), 3);
  EXPECT_TRUE(data.Bof());
  EXPECT_FALSE(data.Eof());
  EXPECT_EQ(data.FieldByName("NAME").AsString(), "Ann");
  data.Next();
  data.Next();
  EXPECT_EQ(data.RecNo(), 3);
  EXPECT_FALSE(data.Eof());
  data.Next();
  EXPECT_TRUE(data.Eof());
  EXPECT_EQ(data.FieldByName("NAME").AsString(), "Cid") << "Next past the end stays on the last record";
  data.Prior();
  EXPECT_EQ(data.FieldByName("ID").AsInteger(), 2);
  data.First();
  data.Prior();
  EXPECT_TRUE(data.Bof());
  data.Last();
  EXPECT_TRUE(data.Eof());
  EXPECT_EQ(data.FieldByName("ID").AsInteger(), 3);
  EXPECT_EQ(data.MoveBy(-2), -2);
  EXPECT_EQ(data.FieldByName("ID").AsInteger(), 1);
  data.Close();
  EXPECT_FALSE(data.Active());
  EXPECT_THROW(data.RecordCount(), EDatabaseError);
  EXPECT_THROW(data.FieldByName("ID").Value(), EDatabaseError) << "a closed data set has no fields";
}

TEST(DataSet, EmptyDataSet) {
  TMemoryDataSet data({{"ID", TFieldType::ftInteger, 0, false}}, {});
  data.Open();
  EXPECT_TRUE(data.IsEmpty());
  EXPECT_TRUE(data.Eof());
  EXPECT_TRUE(data.Bof());
  EXPECT_TRUE(data.FieldByName("ID").IsNull());
  EXPECT_THROW(data.Delete(), EDatabaseError);
  data.Edit();  // an empty data set inserts instead
  EXPECT_EQ(data.State(), TDataSetState::dsInsert);
}

TEST(DataSet, InsertPostAndCancel) {
  TMemoryDataSet data = Pupils();
  data.Open();
  data.Insert();
  EXPECT_EQ(data.State(), TDataSetState::dsInsert);
  EXPECT_TRUE(data.FieldByName("NAME").IsNull());
  data.FieldByName("ID").SetAsInteger(4);
  data.FieldByName("NAME").SetAsString("Dan");
  data.Post();
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(data.FieldByName("NAME").AsString(), "Dan") << "the posted record is current";
  EXPECT_EQ(data.RecordCount(), 4);

  data.Append();
  data.FieldByName("ID").SetAsInteger(5);
  data.Cancel();
  EXPECT_EQ(data.RecordCount(), 4);
  EXPECT_EQ(data.FieldByName("NAME").AsString(), "Dan");
  EXPECT_EQ(VisibleIds(data), (std::vector<int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(data.events, (std::vector<std::string>{"BeforeInsert", "AfterInsert", "BeforePost", "AfterPost",
                                                   "BeforeInsert", "AfterInsert"}));
}

TEST(DataSet, EditPostAndCancel) {
  TMemoryDataSet data = Pupils();
  data.Open();
  data.Next();
  data.Edit();
  data.FieldByName("NAME").SetAsString("Bert");
  EXPECT_EQ(data.FieldByName("NAME").AsString(), "Bert");
  data.Cancel();
  EXPECT_EQ(data.FieldByName("NAME").AsString(), "Bob");
  data.Edit();
  data.FieldByName("NAME").SetAsString("Bert");
  data.Next();  // moving posts the edit
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
  data.Prior();
  EXPECT_EQ(data.FieldByName("NAME").AsString(), "Bert");
}

TEST(DataSet, RequiredFieldLeftEmptyIsRefusedAtPost) {
  TMemoryDataSet data = Pupils();
  data.Open();
  data.Insert();
  data.FieldByName("ID").SetAsInteger(9);
  data.FieldByName("NAME").SetAsString("");
  try {
    data.Post();
    FAIL() << "posted";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'NAME' must have a value");
  }
  EXPECT_EQ(data.State(), TDataSetState::dsInsert) << "the row stays in insert for correction";
  data.Cancel();
  EXPECT_EQ(data.RecordCount(), 3);
}

TEST(DataSet, WritingOutsideEditIsRefused) {
  TMemoryDataSet data = Pupils();
  data.Open();
  EXPECT_THROW(data.FieldByName("NAME").SetAsString("x"), EDatabaseError);
  data.readOnly = true;
  EXPECT_THROW(data.Insert(), EDatabaseError);
  EXPECT_THROW(data.Edit(), EDatabaseError);
  EXPECT_THROW(data.Delete(), EDatabaseError);
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
}

TEST(DataSet, AbortInBeforeHookLeavesTheDataSetAlone) {
  TMemoryDataSet data = Pupils();
  data.Open();
  data.abortInsert = true;
  EXPECT_THROW(data.Insert(), EAbort);
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(data.RecordCount(), 3);
}

TEST(DataSet, DeleteMovesToTheNextRecord) {
  TMemoryDataSet data = Pupils();
  data.Open();
  data.Next();
  data.Delete();
  EXPECT_EQ(data.FieldByName("ID").AsInteger(), 3);
  data.Delete();
  EXPECT_EQ(data.FieldByName("ID").AsInteger(), 1) << "after the last one goes, the new last is current";
  EXPECT_EQ(data.RecordCount(), 1);
  data.Insert();
  data.Delete();  // deleting a record being inserted cancels it
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(data.RecordCount(), 1);
}

TEST(DataSet, BookmarksSurviveFiltersAndDieWithTheirRecord) {
  TMemoryDataSet data = Pupils();
  data.Open();
  data.Last();
  TBookmark mark = data.GetBookmark();
  data.First();
  data.SetFilter("ID <> 2");
  data.SetFiltered(true);
  ASSERT_TRUE(data.BookmarkValid(mark));
  data.GotoBookmark(mark);
  EXPECT_EQ(data.FieldByName("NAME").AsString(), "Cid");
  data.SetFilter("ID = 1");
  EXPECT_FALSE(data.BookmarkValid(mark)) << "a record hidden by the filter";
  EXPECT_THROW(data.GotoBookmark(mark), EDatabaseError);
  data.SetFiltered(false);
  data.GotoBookmark(mark);
  data.Delete();
  EXPECT_FALSE(data.BookmarkValid(mark));
  data.FreeBookmark(mark);
  EXPECT_TRUE(mark.IsEmpty());
}

TEST(DataSet, ControlsCountNests) {
  TMemoryDataSet data = Pupils();
  data.DisableControls();
  data.DisableControls();
  data.EnableControls();
  EXPECT_TRUE(data.ControlsDisabled());
  data.EnableControls();
  EXPECT_FALSE(data.ControlsDisabled());
}

TEST(DataSet, ReopenLoadsTheSourceAgain) {
  TMemoryDataSet data = Pupils();
  data.Open();
  data.Insert();
  data.FieldByName("ID").SetAsInteger(4);
  data.FieldByName("NAME").SetAsString("Dan");
  data.Post();
  data.Close();
  data.Open();
  EXPECT_EQ(VisibleIds(data), (std::vector<int64_t>{1, 2, 3}));
}

}  // namespace
