// The reader on records the writer never produces, and on damaged or foreign input.
#include <gtest/gtest.h>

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

// Namespace-scope constants are built in the order they are declared, so LIB and END have to stand
// above DAMAGED, whose rows copy them. Library id 2 matches the id that OneMember writes at its
// end.
const Bytes LIB = Library(2, "L");
const Bytes END = {0x0B};

// ClassWithMembersAndTypes "C" of library 2 with one member "m": its binary type and
// additional type information.
Bytes OneMember(int32_t id, uint8_t binaryType, const Bytes& additional = {}) {
  // The record stops after the library id, and the member's value has to follow in the stream. For
  // example, OneMember(1, 0x00, {0x08}) followed by I32(5) is object 1 with an Int32 member of 5.
  return Join({{0x05}, I32(id), Lps("C"), I32(1), Lps("m"), {binaryType}, additional, I32(2)});
}

// Builds a chain in which each object is the inline value of the one before, and the innermost
// member is null.
Bytes Nested(int levels) {
  Bytes out = Join({Header(), LIB});
  // The first object takes id 1, the root id that Header() names, and the inline ones take
  // negative ids: i = 1 gives -2, i = 2 gives -3. Member type 0x02 is Object, so the next record
  // in the stream is read as the member's value.
  for (int i = 0; i < levels; ++i) out = Join({out, OneMember(i == 0 ? 1 : -(i + 1), 0x02)});
  return Join({out, {0x0A}, END});
}

// One damaged stream and the reason the reader must give. The error field is a fragment looked for
// inside the message, so the text around it may change freely. The name also becomes part of the
// test's name.
struct DamagedCase {
  const char* name;
  Bytes bytes;
  const char* error;
};

// Each row is well formed up to its one fault, so the reader gets as far as the check the row is
// about; several rows stop right there, without END. The size rows claim far more than they carry:
// a prefix of 0x7F promises 127 characters where two follow, and an Int32 array promises 1000000
// elements where five bytes follow. The object array of 0x7FFFFFFF elements meets the value budget
// instead, because nulls can stand for many elements in few bytes. A new row needs a name that
// stays distinct once punctuation turns into underscores.
const std::vector<DamagedCase> DAMAGED = {
    {"empty", {}, "no data"},
    {"not a stream", {0x05, 0x01, 0x00}, "not a binary-format stream"},
    {"truncated header", {0x00, 0x01, 0x00}, "data ends early"},
    {"version 2.0", Join({{0x00}, I32(1), I32(-1), I32(2), I32(0), END}), "unsupported format version 2.0"},
    {"length prefix past the end", Join({Header(), {0x0C}, I32(2), {0x7F, 'a', 'b'}}), "runs past the end of data"},
    {"length prefix of six bytes", Join({Header(), {0x0C}, I32(2), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}),
     "string length prefix is too long"},
    {"huge member count", Join({Header(), LIB, {0x05}, I32(1), Lps("C"), I32(0x7FFFFFFF), Lps("m")}),
     "member count 2147483647 exceeds the data left"},
    {"negative member count", Join({Header(), LIB, {0x05}, I32(1), Lps("C"), I32(-1)}), "negative member count"},
    {"primitive array longer than the data", Join({Header(), {0x0F}, I32(1), I32(1000000), {0x08}, I32(7), END}),
     "runs past the end of data"},
    {"object array beyond the value budget", Join({Header(), {0x10}, I32(1), I32(0x7FFFFFFF), {0x0A}, END}),
     "more than 1048576"},
    {"null run past the array's end", Join({Header(), {0x10}, I32(1), I32(2), {0x0D, 0x03}, END}), "overruns"},
    {"null run of zero", Join({Header(), {0x10}, I32(1), I32(2), {0x0E}, I32(0), END}), "null run of 0"},
    {"object referring to itself", Join({Header(), LIB, OneMember(1, 0x02), {0x09}, I32(1), END}),
     "reference cycle through object id 1"},
    {"two objects referring to each other",
     Join({Header(), LIB, OneMember(1, 0x02), {0x09}, I32(3), {0x01}, I32(3), I32(1), {0x09}, I32(1), END}),
     "reference cycle"},
    {"unknown record type", Join({Header(), {0x13}}), "unknown record type 19"},
    {"method call", Join({Header(), {0x15}}), "MethodCall record is not supported"},
    {"method return", Join({Header(), {0x16}}), "MethodReturn record is not supported"},
    {"duplicate object id", Join({Header(), {0x06}, I32(1), Lps("a"), {0x06}, I32(1), Lps("b"), END}),
     "duplicate object id 1"},
    {"object id 0", Join({Header(0), {0x06}, I32(0), Lps("a"), END}), "object id 0"},
    {"dangling reference", Join({Header(), LIB, OneMember(1, 0x02), {0x09}, I32(9), END}),
     "reference to object id 9, which the stream does not contain"},
    {"missing root", Join({Header(5), {0x06}, I32(1), Lps("a"), END}), "root object id 5 is not in the stream"},
    {"no message end", Join({Header(), {0x06}, I32(1), Lps("a")}), "data ends before the message-end record"},
    {"unknown library", Join({Header(), OneMember(1, 0x00, {0x08}), I32(4), END}),
     "library id 2 has no BinaryLibrary record"},
    {"duplicate library", Join({Header(), LIB, LIB}), "duplicate library id 2"},
    {"ClassWithId without metadata", Join({Header(), {0x01}, I32(1), I32(7), END}), "refers to metadata id 7"},
    {"primitive type String in a member", Join({Header(), LIB, OneMember(1, 0x00, {0x12})}),
     "invalid primitive type 18"},
    {"primitive type 4", Join({Header(), LIB, OneMember(1, 0x07, {0x04})}), "invalid primitive type 4"},
    {"member type 8", Join({Header(), LIB, OneMember(1, 0x08)}), "invalid member type 8"},
    {"Char that is not UTF-8", Join({Header(), LIB, OneMember(1, 0x00, {0x03}), {0xFF}, END}), "invalid UTF-8"},
    {"Decimal that is not a number", Join({Header(), LIB, OneMember(1, 0x00, {0x05}), Lps("1e5"), END}),
     "Decimal text"},
    {"inline objects nested 100 deep", Nested(100), "nest more than 64 levels"},
    {"reference to an inline value",
     Join({Header(), LIB, {0x05}, I32(1), Lps("C"), I32(2), Lps("a"), Lps("b"), {0x02, 0x02}, I32(2),
           OneMember(-2, 0x00, {0x08}), I32(5), {0x09}, I32(-2), END}),
     "an inline value that has no identity"},
    {"second header", Join({Header(), Header()}), "a second serialization header"},
    {"reference at the top level", Join({Header(), {0x09}, I32(1)}), "MemberReference record outside of any object"},
    {"array inline in a member", Join({Header(), LIB, OneMember(1, 0x02), {0x0F}, I32(2), I32(0), {0x08}, END}),
     "arrays stand alone"},
    {"null run in a class", Join({Header(), LIB, OneMember(1, 0x02), {0x0D, 0x01}, END}),
     "ObjectNullMultiple256 record inside a class instance"},
    {"message end inside an object", Join({Header(), LIB, OneMember(1, 0x02), END}),
     "message end inside an unfinished object"},
    {"String member holding a class", Join({Header(), LIB, OneMember(1, 0x01), OneMember(-2, 0x00, {0x08}), I32(0), END}),
     "declared String but holds something else"},
    {"Int32[] member holding a Byte[]",
     Join({Header(), LIB, OneMember(1, 0x07, {0x08}), {0x09}, I32(2), {0x0F}, I32(2), I32(1), {0x02}, {0x00}, END}),
     "declared PrimitiveArray Int32 but holds something else"},
    {"string array holding an integer",
     Join({Header(), {0x11}, I32(1), I32(1), {0x08}, {0x08}, I32(3), END}), "holds an element of another kind"},
    {"array of rank 0", Join({Header(), {0x07}, I32(1), {0x02}, I32(0)}), "invalid rank 0"},
    {"single array of rank 2", Join({Header(), {0x07}, I32(1), {0x00}, I32(2)}), "invalid rank 2"},
    {"array shape 6", Join({Header(), {0x07}, I32(1), {0x06}, I32(1)}), "invalid array shape 6"},
    {"negative array length", Join({Header(), {0x0F}, I32(1), I32(-1), {0x08}}), "negative array length"},
};

class NrbfDamaged : public testing::TestWithParam<DamagedCase> {};

// Damage is reported through the returned result. Matching the reason as well as the failure shows
// that the row was refused for its own fault and not for an earlier one.
TEST_P(NrbfDamaged, IsRefusedWithAReason) {
  const DamagedCase& c = GetParam();
  auto graph = ReadGraph(c.bytes);
  ASSERT_FALSE(graph.ok()) << c.name;
  EXPECT_NE(graph.error().find(c.error), std::string::npos) << c.name << ": " << graph.error();
}

INSTANTIATE_TEST_SUITE_P(Cases, NrbfDamaged, testing::ValuesIn(DAMAGED), [](const auto& info) {
  std::string name;
  // googletest takes only letters, digits and underscores in a parameter name, so "version 2.0"
  // becomes "version_2_0". The cast is needed because isalnum is undefined for negative char
  // values.
  for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

// A small graph that exercises most record kinds, written by our writer.
Bytes Sample() {
  Graph graph;
  ClassObject* item = graph.NewClass("Ns.Item", "Lib");
  item->Add("n", Primitive::Int32(4)).Add("s", graph.NewString("x"));
  ClassObject* root = graph.NewClass("Ns.Root", "Lib");
  // The same item stands on both sides of a null, so the stream holds a repeated reference to one
  // object as well as a null element.
  root->Add("items", graph.NewList(MemberType::Class("Ns.Item", "Lib"), {item, Value(), item}))
      .Add("e", MemberType::Class("Ns.E", "Lib"), graph.NewEnum("Ns.E", "Lib", Primitive::Byte(3)))
      .Add("d", Primitive::Double(0.25));
  graph.SetRoot(root);
  return *WriteGraph(graph);
}

// Cuts the sample at each length from 0 to one byte short of the whole. Even the longest prefix
// has to fail, because the byte it lacks is the message-end record.
TEST(NrbfReader, EveryTruncationIsRefused) {
  Bytes whole = Sample();
  // Without this check a sample that cannot be read at all would pass the loop below.
  ASSERT_TRUE(ReadGraph(whole).ok());
  for (size_t length = 0; length < whole.size(); ++length) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(length));
    auto graph = ReadGraph(cut);
    EXPECT_FALSE(graph.ok()) << "prefix of " << length << " bytes";
    EXPECT_FALSE(graph.error().empty());
  }
}

// Some damage cannot be noticed, such as a changed digit in a number or letter in a name, so a
// successful read is accepted here. What is required is either an error with a text or a graph
// that survives another round trip.
TEST(NrbfReader, SingleByteDamageNeverMisbehaves) {
  Bytes whole = Sample();
  for (size_t i = 0; i < whole.size(); ++i) {
    // Flipping the lowest bit gives a byte that differs from the original in every position. The
    // three fixed values can equal the byte they replace, in which case the undamaged sample is
    // read.
    for (uint8_t replacement : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}, static_cast<uint8_t>(whole[i] ^ 1)}) {
      // A fresh copy for each replacement keeps the damage to a single byte.
      Bytes damaged = whole;
      damaged[i] = replacement;
      auto graph = ReadGraph(damaged);
      if (!graph.ok()) {
        EXPECT_FALSE(graph.error().empty());
        continue;
      }
      // Whatever still reads must also write and read again.
      auto rewritten = WriteGraph(*graph);
      // Stops the test on failure, since the next line dereferences the result.
      ASSERT_TRUE(rewritten.ok()) << "byte " << i << ": " << rewritten.error();
      EXPECT_TRUE(ReadGraph(*rewritten).ok()) << "byte " << i;
    }
  }
}

TEST(NrbfReader, RecordsWithoutMemberTypes) {
  // Neither class record here states member types, so each value has to bring its own: count is
  // 0x08 (a typed primitive), 0x08 (Int32), then 42. The inner object has a negative id and sits
  // in place as the third member's value.
  Bytes stream = Join({
      Header(), Library(2, "Old"),
      {0x03}, I32(1), Lps("Old.Thing"), I32(3), Lps("count"), Lps("label"), Lps("inner"), I32(2),  // ClassWithMembers
      {0x08, 0x08}, I32(42),                                         // count: MemberPrimitiveTyped Int32
      {0x06}, I32(3), Lps("hi"),                                     // label: BinaryObjectString
      {0x02}, I32(-4), Lps("System.Version"), I32(1), Lps("_Major"),  // inner: SystemClassWithMembers
      {0x08, 0x07}, {0x02, 0x00},                                    //   _Major: MemberPrimitiveTyped Int16
      END,
  });
  auto graph = ReadGraph(stream);
  ASSERT_TRUE(graph.ok()) << graph.error();
  auto root = graph->RootClass("Old.Thing", "Old");
  ASSERT_TRUE(root.ok()) << root.error();
  EXPECT_FALSE((*root)->info().typesKnown);
  // The inner star takes the object pointer out of the first result, and the outer star takes the
  // value out of the getter's result.
  EXPECT_EQ(*(*root)->GetInt32("count"), 42);
  EXPECT_EQ(*(*root)->GetString("label"), "hi");
  auto inner = (*root)->GetClass("inner", "System.Version");
  ASSERT_TRUE(inner.ok()) << inner.error();
  // The inner record names no library, and the reader reports the system library for it.
  EXPECT_TRUE((*inner)->ExpectClass("System.Version", MSCORLIB_NAME).ok());
  EXPECT_EQ(*(*inner)->GetInt16("_Major"), 2);

  // Written again, the members are typed Object and keep their values.
  auto rewritten = WriteGraph(*graph);
  // Values are compared from here on and not bytes, because the rewritten stream states member
  // types that the original lacked.
  ASSERT_TRUE(rewritten.ok()) << rewritten.error();
  auto again = ReadGraph(*rewritten);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(*(*again->RootClass("Old.Thing", "Old"))->GetInt32("count"), 42);
}

// A Boolean takes one byte in the stream, and a foreign writer may store something other than 1
// for true. The value 0x02 has its lowest bit clear, so testing that bit alone would fail here.
TEST(NrbfReader, EveryBooleanByteButZeroIsTrue) {
  for (uint8_t b : {0x00, 0x01, 0x02, 0x7F, 0xFF}) {
    auto graph = ReadGraph(Join({Header(), LIB, OneMember(1, 0x00, {0x01}), {b}, END}));
    // The conversion to int makes the message show a number, where a uint8_t would be printed as a
    // character.
    ASSERT_TRUE(graph.ok()) << int(b) << ": " << graph.error();
    auto root = graph->RootClass("C", "L");
    ASSERT_TRUE(root.ok()) << root.error();
    EXPECT_EQ(*(*root)->GetBoolean("m"), b != 0) << int(b);
  }
}

TEST(NrbfReader, ForwardReferencesAndLibrariesInsideValues) {
  // The member kid is typed Object, and its value is preceded by a library record that has to be
  // taken in without being counted as the value. The member later points at id 4 before that
  // string has been read, so the reference can be resolved only after the string record arrives.
  Bytes stream = Join({
      Header(), Library(2, "A"),
      {0x05}, I32(1), Lps("A.Root"), I32(2), Lps("kid"), Lps("later"), {0x02, 0x01}, I32(2),
      Library(3, "B"),                                             // library record before the inline value
      {0x05}, I32(-5), Lps("B.Kid"), I32(1), Lps("v"), {0x00}, {0x0F}, I32(3), {0x01, 0x00, 0x00, 0x00},
      {0x09}, I32(4),                                              // later: a string not read yet
      {0x06}, I32(4), Lps("after"),
      END,
      {0xDE, 0xAD},                                                // ignored after the message end
  });
  auto graph = ReadGraph(stream);
  ASSERT_TRUE(graph.ok()) << graph.error();
  const ClassObject* root = *graph->RootClass("A.Root", "A");
  EXPECT_EQ(*root->GetString("later"), "after");
  const ClassObject* kid = *root->GetClass("kid");
  EXPECT_EQ(kid->libraryName(), "B");
  // The kid was stored inline under id -5, and the reader marks it as a value type.
  EXPECT_TRUE(kid->isValueType());
  EXPECT_EQ((*kid->GetPrimitive("v", EPrimitiveType::UInt32)).bits(), 1u);
}

TEST(NrbfReader, ArraysOfEveryShapeWriteBackUnchanged) {
  // Each stream is spelled the way the writer itself would spell it, since the loop below compares
  // bytes. Shape 0x03 has a lower bound after its length (2, then 5), while shapes 0x01 and 0x02
  // have lengths alone. The run of 300 nulls uses record 0x0E with a four-byte count, as the
  // one-byte count of 0x0D ends at 255; with the boxed Int32 it fills the 301 elements.
  const std::vector<Bytes> streams = {
      // int[2,3]
      Join({Header(), {0x07}, I32(1), {0x02}, I32(2), I32(2), I32(3), {0x00, 0x08}, I32(1), I32(2), I32(3), I32(4),
            I32(5), I32(6), END}),
      // string[*] from index 5
      Join({Header(), {0x07}, I32(1), {0x03}, I32(1), I32(2), I32(5), {0x01}, {0x06}, I32(2), Lps("s"), {0x0A}, END}),
      // int[][]: one inner array, one null
      Join({Header(), {0x07}, I32(1), {0x01}, I32(1), I32(2), {0x07, 0x08}, {0x09}, I32(2), {0x0A},
            {0x0F}, I32(2), I32(1), {0x08}, I32(9), END}),
      // object[2,2]: nulls one by one, as in every array but one-dimensional ones of plain elements
      Join({Header(), {0x07}, I32(1), {0x02}, I32(2), I32(2), I32(2), {0x02}, {0x0A}, {0x0A}, {0x0A},
            {0x08, 0x01, 0x01}, END}),
      // int[][] of three nulls
      Join({Header(), {0x07}, I32(1), {0x01}, I32(1), I32(3), {0x07, 0x08}, {0x0A}, {0x0A}, {0x0A}, END}),
      // object[] with a run of 300 nulls, then a boxed Int32
      Join({Header(), {0x10}, I32(1), I32(301), {0x0E}, I32(300), {0x08, 0x08}, I32(-7), END}),
  };
  for (const Bytes& stream : streams) {
    auto graph = ReadGraph(stream);
    ASSERT_TRUE(graph.ok()) << graph.error() << "\n" << Hex(stream);
    auto bytes = WriteGraph(*graph);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    // Comparing hex text makes a mismatch readable, with 16 bytes to a line.
    EXPECT_EQ(Hex(*bytes), Hex(stream));
  }

  auto rectangular = ReadGraph(streams[0]);
  const ArrayObject* grid = (*rectangular).root()->AsArray();
  EXPECT_EQ(grid->RuntimeTypeName(), "System.Int32[,]");
  // Elements lie in one flat list, row by row: row 1, column 2 of the 2 by 3 grid is 1 * 3 + 2 =
  // 5, which holds the last value, 6.
  EXPECT_EQ(grid->elements[5].primitive()->AsInt64(), 6);
  auto offset = ReadGraph(streams[1]);
  const ArrayObject* strings = (*offset).root()->AsArray();
  EXPECT_EQ(strings->RuntimeTypeName(), "System.String[*]");
  EXPECT_EQ(strings->lowerBounds[0], 5);
}

TEST(NrbfReader, CyclesCanBeAllowed) {
  // This is the same stream that DAMAGED lists as an object referring to itself, so the option
  // alone decides between refusal and success.
  Bytes stream = Join({Header(), LIB, OneMember(1, 0x02), {0x09}, I32(1), END});
  ReadOptions options;
  options.allowCycles = true;
  auto graph = ReadGraph(stream, options);
  ASSERT_TRUE(graph.ok()) << graph.error();
  const ClassObject* root = graph->root()->AsClass();
  // Compares pointers: the member has to lead back to the very same object and not to a copy of
  // it.
  EXPECT_EQ(*root->GetObject("m"), root);
  auto bytes = WriteGraph(*graph);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  // The writer ends the cycle with a reference to id 1, as in the input.
  EXPECT_EQ(Hex(*bytes), Hex(stream));
}

TEST(NrbfReader, ValueBudgetIsAnOption) {
  ReadOptions tight;
  tight.maxValues = 4;
  // The array claims five elements and a two-byte null run fills them all, so the size of the data
  // puts no bound on the count. The budget of 4 does, and its value shows up in the message.
  auto graph = ReadGraph(Join({Header(), {0x10}, I32(1), I32(5), {0x0D, 0x05}, END}), tight);
  ASSERT_FALSE(graph.ok());
  EXPECT_NE(graph.error().find("more than 4"), std::string::npos) << graph.error();
}

}  // namespace
