// The writer's encodings, its id and reference rules on smaller graphs, and the graphs
// it refuses.
#include <gtest/gtest.h>

#include <functional>

#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"
#include "tests/engine/serialization/nrbf_test_bytes.h"

namespace {

using namespace engine::nrbf;
using nrbf_test::Bytes;
using nrbf_test::Header;
using nrbf_test::Hex;
using nrbf_test::I32;
using nrbf_test::Join;
using nrbf_test::Library;
using nrbf_test::Lps;
using nrbf_test::Text;

const Bytes END = {0x0B};

// A value and the bytes expected for it alone, without the type code that stands earlier in the
// class record.
struct PrimitiveCase {
  const char* name;
  Primitive value;
  Bytes encoded;
};

// Numbers are stored with the low byte first, so Int16 -2 (0xFFFE) is FE FF. A Char takes as many
// bytes as its UTF-8 form, with no length in front, while a Decimal is text behind a length
// prefix, five characters for "-1.50". A TimeSpan counts ticks of 100 nanoseconds: one second is
// 10000000, or 0x989680, giving 80 96 98. In the DateTime row bit 62 marks UTC and lands in the
// last byte as 0x40, while the tick count of 1 sits in the first.
const std::vector<PrimitiveCase> PRIMITIVES = {
    {"Boolean", Primitive::Boolean(true), {0x01}},
    {"Byte", Primitive::Byte(200), {0xC8}},
    {"SByte", Primitive::SByte(-1), {0xFF}},
    {"Char ASCII", Primitive::Char(u'A'), {0x41}},
    {"Char two UTF-8 bytes", Primitive::Char(u'\u00E9'), {0xC3, 0xA9}},
    {"Char three UTF-8 bytes", Primitive::Char(u'\u20AC'), {0xE2, 0x82, 0xAC}},
    {"Int16", Primitive::Int16(-2), {0xFE, 0xFF}},
    {"UInt16", Primitive::UInt16(0xABCD), {0xCD, 0xAB}},
    {"Int32", Primitive::Int32(-2), {0xFE, 0xFF, 0xFF, 0xFF}},
    {"UInt32", Primitive::UInt32(0x01020304), {0x04, 0x03, 0x02, 0x01}},
    {"Int64", Primitive::Int64(-1), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"UInt64", Primitive::UInt64(0x0102030405060708ull), {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
    {"Single", Primitive::Single(1.5f), {0x00, 0x00, 0xC0, 0x3F}},
    {"Double", Primitive::Double(1.5), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}},
    {"Decimal", Primitive::Decimal("-1.50"), {0x05, '-', '1', '.', '5', '0'}},
    {"TimeSpan one second", Primitive::TimeSpan(10'000'000), {0x80, 0x96, 0x98, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"DateTime UTC", Primitive::DateTime(1 | (uint64_t{1} << 62)), {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40}},
};

class NrbfPrimitive : public testing::TestWithParam<PrimitiveCase> {};

// Wraps the value in a class with one member, checks the whole stream, then reads it back and
// compares the value.
TEST_P(NrbfPrimitive, IsEncodedAndReadBack) {
  const PrimitiveCase& c = GetParam();
  Graph graph;
  ClassObject* holder = graph.NewClass("P", "L");
  // No member type is given here, so it follows from the value; the expected stream below holds
  // 0x00 for a primitive and then the value's own kind.
  holder->Add("v", c.value);
  graph.SetRoot(holder);

  // The type code comes from the enum by a cast, so the enumerators of EPrimitiveType have to
  // equal the codes used in the stream. The root takes id 1 and its library id 2, though the
  // library record is written first.
  Bytes expected = Join({Header(), Library(2, "L"), {0x05}, I32(1), Lps("P"), I32(1), Lps("v"), {0x00},
                         {static_cast<uint8_t>(c.value.type())}, I32(2), c.encoded, END});
  auto bytes = WriteGraph(graph);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(Hex(*bytes), Hex(expected));

  auto read = ReadGraph(*bytes);
  ASSERT_TRUE(read.ok()) << read.error();
  auto back = read->root()->AsClass()->GetPrimitive("v", c.value.type());
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, c.value);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NrbfPrimitive, testing::ValuesIn(PRIMITIVES), [](const auto& info) {
  std::string name;
  // Distinct names must stay distinct after this step: "Char two UTF-8 bytes" becomes
  // "Char_two_UTF_8_bytes".
  for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST(NrbfWriter, LengthPrefixUsesSevenBitsPerByte) {
  // The lengths sit on both sides of each point where the prefix grows. 127 is the largest that
  // fits seven bits; 128 leaves 0 in the low seven bits, written as 0x80 with the continuation
  // bit, and then 1. In the same way 16383 fills two bytes, 16384 needs three and 2097152, two to
  // the power of 21, needs four. An empty string still has a prefix of one zero byte.
  const std::vector<std::pair<size_t, Bytes>> cases = {
      {0, {0x00}},           {1, {0x01}},           {127, {0x7F}},
      {128, {0x80, 0x01}},   {16383, {0xFF, 0x7F}}, {16384, {0x80, 0x80, 0x01}},
      {2097152, {0x80, 0x80, 0x80, 0x01}},
  };
  for (const auto& [length, prefix] : cases) {
    Graph graph;
    // With a string as the root, the stream is just header, string record and message end, so the
    // prefix has a fixed place.
    graph.SetRoot(graph.NewString(std::string(length, 'q')));
    auto bytes = WriteGraph(graph);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    // Header (17 bytes), record type, object id, then the prefix.
    Bytes got(bytes->begin() + 22, bytes->begin() + 22 + static_cast<long>(prefix.size()));
    EXPECT_EQ(Hex(got), Hex(prefix)) << "length " << length;
    // The offset 22 is 17 header bytes, one for the record type and four for the object id, and
    // the final 1 is the message end. A length of 128 gives 22 + 2 + 128 + 1 = 153 bytes.
    EXPECT_EQ(bytes->size(), 22 + prefix.size() + length + 1);
    auto read = ReadGraph(*bytes);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->root()->AsString()->value.size(), length);
  }
}

TEST(NrbfWriter, EmptyListsShareTheRuntimesEmptyArray) {
  Graph graph;
  const MemberType intType = MemberType::Primitive(EPrimitiveType::Int32);
  ClassObject* root = graph.NewClass("R", "L");
  // The two lists are separate objects with ids of their own, yet their storage has to come out as
  // a single shared array.
  root->Add("a", graph.NewList(intType, {})).Add("b", graph.NewList(intType, {}));
  graph.SetRoot(root);

  const std::string list = "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
                           "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
  // Ids are given out as objects are first met: root 1, library 2, lists 3 and 4, the array 5.
  // Referenced objects follow the root in that order, so both lists are written before the array
  // they point to.
  Bytes expected = Join({
      Header(), Library(2, "L"),
      {0x05}, I32(1), Lps("R"), I32(2), Lps("a"), Lps("b"), {0x03, 0x03}, Lps(list), Lps(list), I32(2),
      {0x09}, I32(3),                                  // a
      {0x09}, I32(4),                                  // b
      {0x04}, I32(3), Lps(list), I32(3), Lps("_items"), Lps("_size"), Lps("_version"),
      {0x07, 0x00, 0x00}, {0x08}, {0x08}, {0x08},      // Int32[], Int32, Int32
      {0x09}, I32(5), I32(0), I32(0),                  // _items, _size 0, _version 0
      {0x01}, I32(4), I32(3),                          // b: ClassWithId, metadata of a
      {0x09}, I32(5), I32(0), I32(0),                  // the same array, asked again at once: no new id
      {0x0F}, I32(5), I32(0), {0x08},                  // the one empty Int32[]
      END,
  });
  auto bytes = WriteGraph(graph);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(Hex(*bytes), Hex(expected));
}

TEST(NrbfWriter, ListsGrowLikeTheRuntimes) {
  Graph graph;
  std::vector<Value> numbers;
  // Five items are one more than the first capacity of four, which forces the storage to double.
  for (int i = 1; i <= 5; ++i) numbers.emplace_back(Primitive::Int16(static_cast<int16_t>(i)));
  ClassObject* shorts = graph.NewList(MemberType::Primitive(EPrimitiveType::Int16), numbers);
  ClassObject* names = graph.NewList(MemberType::String(), {graph.NewString("a")});
  ClassObject* root = graph.NewClass("R", "L");
  root->Add("shorts", shorts).Add("names", names);
  graph.SetRoot(root);

  auto bytes = WriteGraph(graph);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  auto read = ReadGraph(*bytes);
  ASSERT_TRUE(read.ok()) << read.error();
  const ClassObject* r = read->root()->AsClass();

  const ClassObject* s = *r->GetClass("shorts");
  // Capacity goes from 4 to 8 to hold five items, and the version equals the number of items
  // added.
  EXPECT_EQ((*s->GetArray("_items"))->elements.size(), 8u);
  EXPECT_EQ(*s->GetInt32("_version"), 5);
  // An Int16 slot cannot hold null, so unused ones are filled with zero; in the string list below
  // they are null.
  EXPECT_EQ((*s->GetArray("_items"))->elements[7].primitive()->AsInt64(), 0) << "spare slots hold zero";
  // GetList leaves out the spare slots: five items come back from a storage of eight.
  auto items = r->GetList("shorts");
  ASSERT_TRUE(items.ok()) << items.error();
  ASSERT_EQ(items->size(), 5u);
  EXPECT_EQ((*items)[4].primitive()->AsInt64(), 5);

  const ClassObject* n = *r->GetClass("names");
  const ArrayObject* storage = *n->GetArray("_items");
  EXPECT_EQ(storage->elementType, MemberType::String());
  ASSERT_EQ(storage->elements.size(), 4u);
  EXPECT_TRUE(storage->elements[3].IsNull());
  // Member 0 is _items, declared with the special string array type and not as a general array.
  EXPECT_EQ(n->memberType(0), MemberType::StringArray());
  EXPECT_EQ(n->className(),
            "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
            "PublicKeyToken=b77a5c561934e089]]");
}

TEST(NrbfWriter, ObjectArraysGiveBoxedValuesIdentity) {
  Graph graph;
  // The last argument makes P a value type. As an array element of type Object it is boxed, so it
  // gets a positive id and is written by reference instead of inline.
  ClassObject* point = graph.NewClass("P", "L", true);
  point->Add("x", Primitive::Int32(9));
  graph.SetRoot(graph.NewArray(MemberType::Object(), {point, point, Primitive::Int32(7), graph.NewString("s")}));

  // The string is written in place and takes id 3 while the array is being written. The point's
  // body comes after the array, which is why its library gets id 4, later than the string.
  Bytes expected = Join({
      Header(),
      {0x10}, I32(1), I32(4),                  // ArraySingleObject of 4
      {0x09}, I32(2),                          //   the boxed point, by reference
      {0x09}, I32(2),                          //   the same box again
      {0x08, 0x08}, I32(7),                    //   MemberPrimitiveTyped Int32 7
      {0x06}, I32(3), Lps("s"),                //   BinaryObjectString id 3
      Library(4, "L"),                         // the point's library, met only as it is written
      {0x05}, I32(2), Lps("P"), I32(1), Lps("x"), {0x00, 0x08}, I32(4), I32(9),
      END,
  });
  auto bytes = WriteGraph(graph);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(Hex(*bytes), Hex(expected));
}

TEST(NrbfWriter, LargeSaveRoundTrips) {
  Graph graph;
  ClassObject* save = graph.NewClass("Vardeno.Brookmere.Data.PlayerSave", "Game");
  save->Add("version", Primitive::Int16(1));
  for (int world = 0; world < 10; ++world) {
    save->Add("~" + std::to_string(world), Primitive::Int16(static_cast<int16_t>(world + 2)));
    for (int level = 0; level < 40; ++level) {
      // World and level are joined without a separator. This stays unique because world is a
      // single digit; with worlds up to 11, world 1 level 11 and world 11 level 1 would both give
      // "111".
      std::string suffix = std::to_string(world) + std::to_string(level);
      save->Add("'" + suffix, Primitive::Int16(static_cast<int16_t>(level % 5)))
          .Add("`" + suffix, Primitive::Boolean(level % 2 == 0))
          .Add("|" + suffix, Primitive::Boolean(level % 3 == 0));
    }
  }
  graph.SetRoot(save);
  auto bytes = WriteGraph(graph);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  auto read = ReadGraph(*bytes);
  ASSERT_TRUE(read.ok()) << read.error();
  const ClassObject* back = read->root()->AsClass();
  // One version member, plus ten worlds with one member of their own and three for each of 40
  // levels: 1 + 10 * 121 = 1211.
  EXPECT_EQ(back->memberCount(), 1u + 10 * (1 + 3 * 40));
  EXPECT_EQ(*back->GetInt16("~9"), 11);
  // The name stands for world 9, level 39: 39 % 5 is 4, and 39 % 3 is 0, so the Boolean below is
  // true.
  EXPECT_EQ(*back->GetInt16("'939"), 4);
  EXPECT_TRUE(*back->GetBoolean("|939"));
  auto again = WriteGraph(*read);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *bytes);
}

// The graph is built by a function because objects are created through the graph that is to hold
// them. The error is a fragment of the expected message.
struct RefusedCase {
  const char* name;
  std::function<void(Graph&)> build;
  const char* error;
};

// Building these graphs succeeds, and the fault is reported once WriteGraph runs. Where a declared
// type and a value disagree, the row uses the form of Add that takes the type explicitly.
const std::vector<RefusedCase> REFUSED = {
    {"no root", [](Graph&) {}, "no root object"},
    {"primitive of another kind",
     [](Graph& g) {
       ClassObject* c = g.NewClass("C", "L");
       c->Add("m", MemberType::Primitive(EPrimitiveType::Int16), Primitive::Boolean(true));
       g.SetRoot(c);
     },
     "member 'm' of C is declared Primitive Int16 but holds a Boolean"},
    {"null primitive",
     [](Graph& g) {
       g.SetRoot(g.NewArray(MemberType::Primitive(EPrimitiveType::Int32), {Value()}));
     },
     "declared Primitive Int32 but holds null"},
    {"class in a string member",
     [](Graph& g) {
       ClassObject* c = g.NewClass("C", "L");
       c->Add("m", MemberType::String(), g.NewClass("D", "L"));
       g.SetRoot(c);
     },
     "declared String but holds an instance of D"},
    {"element count off the lengths",
     [](Graph& g) {
       // Lengths of 3 and 1 call for three elements, and two are given.
       g.SetRoot(g.NewArray(MemberType::Object(), EArrayShape::Rectangular, {3, 1}, {0, 0}, {Value(), Value()}));
     },
     "holds 2 elements, its lengths call for 3"},
    {"single array of rank 2",
     [](Graph& g) { g.SetRoot(g.NewArray(MemberType::Object(), EArrayShape::Single, {1, 1}, {0, 0}, {Value()})); },
     "which its shape does not allow"},
    {"lone surrogate",
     [](Graph& g) {
       // U+D800 is half of a surrogate pair and has no UTF-8 form by itself.
       ClassObject* c = g.NewClass("C", "L");
       c->Add("m", Primitive::Char(u'\xD800'));
       g.SetRoot(c);
     },
     "lone UTF-16 surrogate"},
    {"decimal text",
     [](Graph& g) {
       ClassObject* c = g.NewClass("C", "L");
       c->Add("m", Primitive::Decimal("1,5"));
       g.SetRoot(c);
     },
     "not a plain decimal number"},
    {"user class without a library",
     [](Graph& g) {
       ClassObject* c = g.NewClass("C", "L");
       // The member holds null, so the declared type alone is enough for the refusal.
       c->Add("m", MemberType::Class("D", ""), Value());
       g.SetRoot(c);
     },
     "declared a user class without a user library"},
    {"struct holding itself",
     [](Graph& g) {
       ClassObject* s = g.NewClass("S", "L", true);
       // A struct is written inside its holder and not by reference, so one that contains itself
       // would never end. The nesting limit is what stops the writer, unlike a cycle of class
       // instances, which a reference can close.
       s->Add("self", s);
       ClassObject* c = g.NewClass("C", "L");
       c->Add("m", s);
       g.SetRoot(c);
     },
     "nest more than 64 levels deep"},
};

class NrbfRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(NrbfRefused, IsNotWritten) {
  Graph graph;
  GetParam().build(graph);
  auto bytes = WriteGraph(graph);
  // Stops here if the graph was written, as there would be no reason to compare.
  ASSERT_FALSE(bytes.ok());
  EXPECT_NE(bytes.error().find(GetParam().error), std::string::npos) << bytes.error();
}

INSTANTIATE_TEST_SUITE_P(Graphs, NrbfRefused, testing::ValuesIn(REFUSED), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

}  // namespace
