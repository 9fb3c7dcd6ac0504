// Streams assembled by hand, byte by byte, compared with what the writer produces
// for the same graph and read back.
#include <gtest/gtest.h>

#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"
#include "tests/engine/serialization/nrbf_test_bytes.h"

namespace {

using namespace engine::nrbf;
using nrbf_test::Bytes;
using nrbf_test::Hex;
using nrbf_test::Join;
using nrbf_test::Text;

// Builds two object graphs in code, sets beside each the exact bytes it should become, and checks
// the writer and the reader against that pair. WriteGraph's output is compared with the bytes as
// Hex text, while ReadGraph starts from the same bytes and its graph is queried by class and
// member name. The last test sends both streams through the reader and then the writer. A graph
// builder and its byte constant describe the same data twice, so a change to one needs the
// matching change in the other, down to ids, counts and length bytes.
const std::string GAME_LIBRARY = "Vardeno.Brookmere, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string DEMO_LIBRARY = "DemoLib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// ---- A save of one world with one level: one class of primitive members. ----

Graph OneLevelSave() {
  // The graph hands out the objects, and the caller receives them through its root, so the local
  // pointer is not needed after the return.
  Graph graph;
  ClassObject* save = graph.NewClass("Vardeno.Brookmere.Data.PlayerSave", GAME_LIBRARY);
  // The order of the Add calls is the order of the names, types and values in the stream, and also
  // the index used by memberName, memberType and value: version is 0, -2 is 7 and timbreDisable is
  // 11. Names such as ~0 or |00 are plain strings to the format.
  save->Add("version", Primitive::Int16(1))
      .Add("~0", Primitive::Int16(2))
      .Add("'00", Primitive::Int16(2))
      .Add("`00", Primitive::Boolean(false))
      .Add("|00", Primitive::Boolean(true))
      .Add("-0", Primitive::Int16(3))
      .Add("-1", Primitive::Int16(0))
      .Add("-2", Primitive::Int16(-2))
      .Add("inventory", Primitive::Boolean(true))
      .Add("intro", Primitive::Boolean(false))
      .Add("ending", Primitive::Boolean(false))
      .Add("timbreDisable", Primitive::Boolean(true));
  // The root is the object the stream header names, and it is written with id 1.
  graph.SetRoot(save);
  return graph;
}

// Integers are little-endian, so -2 as an Int16 is FE FF, and each string has its length in front:
// 0x48 is the 72 characters of the library name. The class record lists all names, then one kind
// byte per member, then the primitive types, the library id and at last the values. Values carry
// no tag of their own, so the type list alone tells how many bytes each takes: six Int16 and six
// Boolean members make 18 bytes. A wrong type byte would shift everything after it.
const Bytes ONE_LEVEL_SAVE = Join({
    {0x00},                    // SerializedStreamHeader
    {0x01, 0x00, 0x00, 0x00},  //   root id 1
    {0xFF, 0xFF, 0xFF, 0xFF},  //   header id -1
    {0x01, 0x00, 0x00, 0x00},  //   major version 1
    {0x00, 0x00, 0x00, 0x00},  //   minor version 0
    {0x0C},                    // BinaryLibrary
    {0x02, 0x00, 0x00, 0x00},  //   library id 2
    {0x48}, Text("Vardeno.Brookmere, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
    {0x05},                    // ClassWithMembersAndTypes
    {0x01, 0x00, 0x00, 0x00},  //   object id 1
    {0x21}, Text("Vardeno.Brookmere.Data.PlayerSave"),
    {0x0C, 0x00, 0x00, 0x00},  //   12 members
    {0x07}, Text("version"),
    {0x02}, Text("~0"),
    {0x03}, Text("'00"),
    {0x03}, Text("`00"),
    {0x03}, Text("|00"),
    {0x02}, Text("-0"),
    {0x02}, Text("-1"),
    {0x02}, Text("-2"),
    {0x09}, Text("inventory"),
    {0x05}, Text("intro"),
    {0x06}, Text("ending"),
    {0x0D}, Text("timbreDisable"),
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // all Primitive
    {0x07, 0x07, 0x07, 0x01, 0x01, 0x07, 0x07, 0x07, 0x01, 0x01, 0x01, 0x01},  // Int16 or Boolean
    {0x02, 0x00, 0x00, 0x00},  //   library id 2
    {0x01, 0x00},              // version 1
    {0x02, 0x00},              // ~0 = 2
    {0x02, 0x00},              // '00 = 2
    {0x00},                    // `00 false
    {0x01},                    // |00 true
    {0x03, 0x00},              // -0 = 3
    {0x00, 0x00},              // -1 = 0
    {0xFE, 0xFF},              // -2 = -2
    {0x01},                    // inventory true
    {0x00},                    // intro false
    {0x00},                    // ending false
    {0x01},                    // timbreDisable true
    {0x0B},                    // MessageEnd
});

TEST(NrbfGolden, PrimitiveClassIsWrittenByteForByte) {
  auto bytes = WriteGraph(OneLevelSave());
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  // A failure shows both streams as hex text, which is easier to compare than two byte vectors.
  EXPECT_EQ(Hex(*bytes), Hex(ONE_LEVEL_SAVE));
}

TEST(NrbfGolden, PrimitiveClassReadsBackByName) {
  auto graph = ReadGraph(ONE_LEVEL_SAVE);
  ASSERT_TRUE(graph.ok()) << graph.error();
  auto save = graph->RootClass("Vardeno.Brookmere.Data.PlayerSave", GAME_LIBRARY);
  // Two results are unwrapped below: the inner star takes the class pointer out of save, and the
  // outer one takes the value out of the member's getter.
  ASSERT_TRUE(save.ok()) << save.error();
  EXPECT_EQ((*save)->memberCount(), 12u);
  EXPECT_EQ((*save)->memberName(11), "timbreDisable");
  EXPECT_EQ(*(*save)->GetInt16("version"), 1);
  EXPECT_EQ(*(*save)->GetInt16("-2"), -2);
  EXPECT_TRUE(*(*save)->GetBoolean("|00"));
  EXPECT_FALSE(*(*save)->GetBoolean("`00"));
  // Index 1 is ~0, the second member added.
  EXPECT_EQ((*save)->memberType(1), MemberType::Primitive(EPrimitiveType::Int16));
  EXPECT_EQ((*save)->memberType(1).ToString(), "Primitive Int16");
  EXPECT_EQ((*save)->value(7).ToString(), "-2");
  EXPECT_EQ((*save)->value(4).ToString(), "true");

  // A getter reports a missing member through its result, with the name in the message. Only part
  // of the text is compared, so the rest of the wording may change.
  auto missing = (*save)->GetInt16("~1");
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("'~1' is missing"), std::string::npos) << missing.error();
  // The member exists but holds a Boolean, and the getter refuses it rather than turning false
  // into 0.
  auto wrongType = (*save)->GetInt16("intro");
  EXPECT_FALSE(wrongType.ok());
  EXPECT_NE(wrongType.error().find("Boolean, not Int16"), std::string::npos) << wrongType.error();
}

// Reading the stream succeeds in both cases, and the mismatch appears only when the caller asks
// for the root by name. The class name and the library must both match: the right class in another
// library is refused too.
TEST(NrbfGolden, CallerSeesWrongClassOrLibrary) {
  auto graph = ReadGraph(ONE_LEVEL_SAVE);
  ASSERT_TRUE(graph.ok()) << graph.error();
  auto wrongClass = graph->RootClass("Vardeno.Brookmere.Data.Other", GAME_LIBRARY);
  ASSERT_FALSE(wrongClass.ok());
  EXPECT_NE(wrongClass.error().find("found class 'Vardeno.Brookmere.Data.PlayerSave'"), std::string::npos);
  auto wrongLibrary = graph->RootClass("Vardeno.Brookmere.Data.PlayerSave", "Other, Version=0.0.0.0");
  EXPECT_FALSE(wrongLibrary.ok());
}

// ---- A graph that uses every writing rule: shared and value-type objects, strings
// inline then by reference, metadata reuse, a generic list, arrays and null runs. ----

Graph Shelf() {
  Graph graph;
  // Each call makes a new enum object, even for a value used before. The shelf and the last book
  // both have mood 2, yet they are written separately, with ids -4 and -20.
  auto mood = [&](int32_t value) { return graph.NewEnum("Demo.EMood", DEMO_LIBRARY, Primitive::Int32(value)); };
  const MemberType moodType = MemberType::Class("Demo.EMood", DEMO_LIBRARY);

  // One string object is given to two books, so the stream holds its text once: the first book to
  // be written carries it inline as id 18 and the other refers to 18. Two NewString calls with the
  // same text would be two objects.
  StringObject* cars = graph.NewString("Cars");
  auto book = [&](StringObject* name, int32_t pages, int32_t moodValue) {
    ClassObject* b = graph.NewClass("Demo.Book", DEMO_LIBRARY);
    // The mood is added with its declared type, which the class record must spell out as a class
    // name and library.
    b->Add("name", name).Add("pages", Primitive::Int32(pages)).Add("mood", moodType, mood(moodValue));
    return b;
  };
  // The books are made before the shelf, but creation order does not set the ids. The writer
  // numbers objects as it reaches them from the root, which makes this book 8 and the shelf 1.
  ClassObject* blocks = book(graph.NewString("Blocks"), 10, 1);
  ClassObject* cars1 = book(cars, 20, 0);
  ClassObject* cars2 = book(cars, 30, 2);
  const MemberType bookType = MemberType::Class("Demo.Book", DEMO_LIBRARY);
  // The list becomes a system class with _items, _size and _version. Three books give size 3 and
  // version 3 over a storage array of length 4, whose last slot is null.
  ClassObject* books = graph.NewList(bookType, {blocks, cars1, cars2});

  // The last argument marks a value type. Such an object is written in place inside its owner
  // under a negative id, here -9, where an ordinary class object gets a MemberReference and its
  // record follows later.
  ClassObject* point = graph.NewClass("Demo.Point", DEMO_LIBRARY, true);
  point->Add("x", Primitive::Int32(1)).Add("y", Primitive::Int32(2));

  ClassObject* shelf = graph.NewClass("Demo.Shelf", DEMO_LIBRARY);
  // The owner is null and has no value to take a type from, so its type is stated. The two nulls
  // side by side in tags are there to produce a single null-run record, and first repeats a book
  // already in the list so that one object is reached by two paths.
  shelf->Add("title", graph.NewString("Toys"))
      .Add("owner", MemberType::String(), Value())
      .Add("count", Primitive::Int32(3))
      .Add("mood", moodType, mood(2))
      .Add("books", books)
      .Add("sizes", graph.NewArray(MemberType::Primitive(EPrimitiveType::Int16),
                                   {Primitive::Int16(5), Primitive::Int16(-1)}))
      .Add("tags", graph.NewArray(MemberType::String(), {graph.NewString("a"), Value(), Value(), graph.NewString("b")}))
      .Add("first", blocks)
      .Add("spot", point);
  graph.SetRoot(shelf);
  return graph;
}

// Ids come from one counter in the order things are first met, the library included. The shelf's
// members take 3 to 9: title 3, mood 4, books 5, sizes 6, tags 7, first 8, spot 9. Strings and
// value types are written on the spot, while other objects leave a reference and wait in a queue,
// so the records after the shelf run 5, 6, 7, 8, 10, 16, 17. The storage array gets 10 while list
// 5 is written, after 8 was already queued. An inline value type uses its number negated, as in FC
// FF FF FF for -4.
const Bytes SHELF = Join({
    {0x00},                                                  // SerializedStreamHeader
    {0x01, 0x00, 0x00, 0x00},                                //   root id 1
    {0xFF, 0xFF, 0xFF, 0xFF},                                //   header id -1
    {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},        //   version 1.0
    {0x0C},                                                  // BinaryLibrary
    {0x02, 0x00, 0x00, 0x00},                                //   library id 2 (the next id after the root)
    {0x3E}, Text("DemoLib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"),
    {0x05},                                                  // ClassWithMembersAndTypes: the shelf
    {0x01, 0x00, 0x00, 0x00},                                //   object id 1
    {0x0A}, Text("Demo.Shelf"),
    {0x09, 0x00, 0x00, 0x00},                                //   9 members
    {0x05}, Text("title"), {0x05}, Text("owner"), {0x05}, Text("count"), {0x04}, Text("mood"),
    {0x05}, Text("books"), {0x05}, Text("sizes"), {0x04}, Text("tags"), {0x05}, Text("first"),
    {0x04}, Text("spot"),
    {0x01, 0x01, 0x00, 0x04, 0x03, 0x07, 0x06, 0x04, 0x04},  //   String String Primitive Class SystemClass
                                                             //   PrimitiveArray StringArray Class Class
    {0x08},                                                  //   count: Int32
    {0x0A}, Text("Demo.EMood"), {0x02, 0x00, 0x00, 0x00},    //   mood: class in library 2
    {0x6E}, Text("System.Collections.Generic.List`1[[Demo.Book, DemoLib, Version=1.0.0.0, Culture=neutral, "
                 "PublicKeyToken=null]]"),                   //   books: system class
    {0x07},                                                  //   sizes: Int16[]
    {0x09}, Text("Demo.Book"), {0x02, 0x00, 0x00, 0x00},     //   first
    {0x0A}, Text("Demo.Point"), {0x02, 0x00, 0x00, 0x00},    //   spot
    {0x02, 0x00, 0x00, 0x00},                                //   library id 2
    {0x06}, {0x03, 0x00, 0x00, 0x00}, {0x04}, Text("Toys"),  // title: BinaryObjectString id 3
    {0x0A},                                                  // owner: ObjectNull
    {0x03, 0x00, 0x00, 0x00},                                // count: 3
    {0x05}, {0xFC, 0xFF, 0xFF, 0xFF},                        // mood: inline value type, id -4
    {0x0A}, Text("Demo.EMood"), {0x01, 0x00, 0x00, 0x00},    //   1 member
    {0x07}, Text("value__"), {0x00}, {0x08},                 //   value__: Primitive Int32
    {0x02, 0x00, 0x00, 0x00},                                //   library id 2
    {0x02, 0x00, 0x00, 0x00},                                //   value 2
    {0x09}, {0x05, 0x00, 0x00, 0x00},                        // books: MemberReference 5
    {0x09}, {0x06, 0x00, 0x00, 0x00},                        // sizes: MemberReference 6
    {0x09}, {0x07, 0x00, 0x00, 0x00},                        // tags: MemberReference 7
    {0x09}, {0x08, 0x00, 0x00, 0x00},                        // first: MemberReference 8
    {0x05}, {0xF7, 0xFF, 0xFF, 0xFF},                        // spot: inline value type, id -9
    {0x0A}, Text("Demo.Point"), {0x02, 0x00, 0x00, 0x00},    //   2 members
    {0x01}, Text("x"), {0x01}, Text("y"), {0x00, 0x00}, {0x08, 0x08},
    {0x02, 0x00, 0x00, 0x00},                                //   library id 2
    {0x01, 0x00, 0x00, 0x00}, {0x02, 0x00, 0x00, 0x00},      //   x 1, y 2
    {0x04}, {0x05, 0x00, 0x00, 0x00},                        // SystemClassWithMembersAndTypes: list, id 5
    {0x6E}, Text("System.Collections.Generic.List`1[[Demo.Book, DemoLib, Version=1.0.0.0, Culture=neutral, "
                 "PublicKeyToken=null]]"),
    {0x03, 0x00, 0x00, 0x00},                                //   3 members
    {0x06}, Text("_items"), {0x05}, Text("_size"), {0x08}, Text("_version"),
    {0x04, 0x00, 0x00},                                      //   Class Primitive Primitive
    {0x0B}, Text("Demo.Book[]"), {0x02, 0x00, 0x00, 0x00},   //   _items: Demo.Book[] in library 2
    {0x08}, {0x08},                                          //   _size, _version: Int32
    {0x09}, {0x0A, 0x00, 0x00, 0x00},                        //   _items: MemberReference 10
    {0x03, 0x00, 0x00, 0x00},                                //   _size 3
    {0x03, 0x00, 0x00, 0x00},                                //   _version 3
    {0x0F}, {0x06, 0x00, 0x00, 0x00},                        // ArraySinglePrimitive id 6
    {0x02, 0x00, 0x00, 0x00}, {0x07},                        //   2 Int16
    {0x05, 0x00}, {0xFF, 0xFF},                              //   5, -1
    {0x11}, {0x07, 0x00, 0x00, 0x00},                        // ArraySingleString id 7
    {0x04, 0x00, 0x00, 0x00},                                //   4 elements
    {0x06}, {0x0B, 0x00, 0x00, 0x00}, {0x01}, Text("a"),     //   BinaryObjectString id 11
    {0x0D}, {0x02},                                          //   ObjectNullMultiple256: 2 nulls
    {0x06}, {0x0C, 0x00, 0x00, 0x00}, {0x01}, Text("b"),     //   BinaryObjectString id 12
    {0x05}, {0x08, 0x00, 0x00, 0x00},                        // ClassWithMembersAndTypes: book, id 8
    {0x09}, Text("Demo.Book"), {0x03, 0x00, 0x00, 0x00},     //   3 members
    {0x04}, Text("name"), {0x05}, Text("pages"), {0x04}, Text("mood"),
    {0x01, 0x00, 0x04},                                      //   String Primitive Class
    {0x08},                                                  //   pages: Int32
    {0x0A}, Text("Demo.EMood"), {0x02, 0x00, 0x00, 0x00},    //   mood: class in library 2
    {0x02, 0x00, 0x00, 0x00},                                //   library id 2
    {0x06}, {0x0D, 0x00, 0x00, 0x00}, {0x06}, Text("Blocks"),  // name: BinaryObjectString id 13
    {0x0A, 0x00, 0x00, 0x00},                                //   pages 10
    {0x01}, {0xF2, 0xFF, 0xFF, 0xFF}, {0xFC, 0xFF, 0xFF, 0xFF},  // mood: ClassWithId -14, metadata of -4
    {0x01, 0x00, 0x00, 0x00},                                //   value 1
    {0x07}, {0x0A, 0x00, 0x00, 0x00},                        // BinaryArray id 10: the list's storage
    {0x00}, {0x01, 0x00, 0x00, 0x00},                        //   Single, rank 1
    {0x04, 0x00, 0x00, 0x00},                                //   length 4 (capacity)
    {0x04}, {0x09}, Text("Demo.Book"), {0x02, 0x00, 0x00, 0x00},  //   of Class Demo.Book, library 2
    {0x09}, {0x08, 0x00, 0x00, 0x00},                        //   MemberReference 8 (already written)
    {0x09}, {0x10, 0x00, 0x00, 0x00},                        //   MemberReference 16 (id 15 went by on 8)
    {0x09}, {0x11, 0x00, 0x00, 0x00},                        //   MemberReference 17
    {0x0A},                                                  //   ObjectNull: the spare slot
    {0x01}, {0x10, 0x00, 0x00, 0x00}, {0x08, 0x00, 0x00, 0x00},  // ClassWithId 16, metadata of 8
    {0x06}, {0x12, 0x00, 0x00, 0x00}, {0x04}, Text("Cars"),  //   name: BinaryObjectString id 18
    {0x14, 0x00, 0x00, 0x00},                                //   pages 20
    {0x01}, {0xED, 0xFF, 0xFF, 0xFF}, {0xFC, 0xFF, 0xFF, 0xFF},  //   mood: ClassWithId -19
    {0x00, 0x00, 0x00, 0x00},                                //     value 0
    {0x01}, {0x11, 0x00, 0x00, 0x00}, {0x08, 0x00, 0x00, 0x00},  // ClassWithId 17, metadata of 8
    {0x09}, {0x12, 0x00, 0x00, 0x00},                        //   name: the same string, MemberReference 18
    {0x1E, 0x00, 0x00, 0x00},                                //   pages 30
    {0x01}, {0xEC, 0xFF, 0xFF, 0xFF}, {0xFC, 0xFF, 0xFF, 0xFF},  //   mood: ClassWithId -20
    {0x02, 0x00, 0x00, 0x00},                                //     value 2
    {0x0B},                                                  // MessageEnd
});

// Any change in numbering or in the order of records fails here, even if the new stream would
// still read back as the same graph.
TEST(NrbfGolden, ObjectGraphIsWrittenInTheRuntimesOrder) {
  auto bytes = WriteGraph(Shelf());
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(Hex(*bytes), Hex(SHELF));
}

TEST(NrbfGolden, ObjectGraphReadsBack) {
  auto graph = ReadGraph(SHELF);
  ASSERT_TRUE(graph.ok()) << graph.error();
  auto shelf = graph->RootClass("Demo.Shelf", DEMO_LIBRARY);
  ASSERT_TRUE(shelf.ok()) << shelf.error();
  // This refers to an object reached through graph, which stays in scope for the whole test.
  const ClassObject& s = **shelf;

  EXPECT_EQ(*s.GetString("title"), "Toys");
  // A null member is a successful read that yields a null pointer, unlike a missing member, which
  // is an error.
  EXPECT_EQ(*s.GetObject("owner"), nullptr);
  EXPECT_EQ(*s.GetInt32("count"), 3);
  // The enum is an object with the single member value__, and GetEnum returns that number after
  // being told which enum class to expect.
  EXPECT_EQ(*s.GetEnum("mood", "Demo.EMood"), 2);

  auto books = s.GetList("books");
  ASSERT_TRUE(books.ok()) << books.error();
  // The storage array has four slots, but the list shows only the three that _size counts.
  ASSERT_EQ(books->size(), 3u);
  const ClassObject* first = (*books)[0].classObject();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first->GetString("name"), "Blocks");
  EXPECT_EQ(*first->GetEnum("mood", "Demo.EMood"), 1);
  // Compares addresses, not contents: both references to id 8 must lead to the same object, or a
  // change made through one path would not be seen through the other.
  EXPECT_EQ(*s.GetClass("first", "Demo.Book"), first) << "one object, referenced twice";
  // Value 0 is the name, the first member added to a book. The inline string 18 and the later
  // reference to it must give one object.
  EXPECT_EQ((*books)[1].classObject()->value(0).object(), (*books)[2].classObject()->value(0).object())
      << "both later books share one name string";
  // The later books name only object 8 as the source of their metadata and repeat no member names
  // or types, so the reader must attach the first book's class information to them.
  EXPECT_EQ((*books)[2].classObject()->sharedInfo(), first->sharedInfo()) << "ClassWithId reuses metadata";

  const ArrayObject* sizes = *s.GetArray("sizes");
  ASSERT_EQ(sizes->elements.size(), 2u);
  // The stored bytes FF FF must be widened with their sign: without it the value would read as
  // 65535.
  EXPECT_EQ(sizes->elements[1].primitive()->AsInt64(), -1);
  const ArrayObject* tags = *s.GetArray("tags");
  // The null run takes three records' worth of stream down to two elements, so the reader must
  // expand it for b to land at index 3.
  ASSERT_EQ(tags->elements.size(), 4u);
  EXPECT_TRUE(tags->elements[1].IsNull());
  EXPECT_TRUE(tags->elements[2].IsNull());
  EXPECT_EQ(tags->elements[3].stringObject()->value, "b");

  const ClassObject* spot = *s.GetClass("spot", "Demo.Point");
  EXPECT_TRUE(spot->isValueType());
  EXPECT_EQ(*spot->GetInt32("y"), 2);
}

// Needs no hand-built graph: whatever the reader drops shows up as a difference in the bytes. If
// the shared name were read as two strings, for example, the five-byte reference to 18 would come
// back as a second string record, and later ids would move as well.
TEST(NrbfGolden, ReadGraphWritesBackTheSameBytes) {
  for (const Bytes* stream : {&ONE_LEVEL_SAVE, &SHELF}) {
    auto graph = ReadGraph(*stream);
    ASSERT_TRUE(graph.ok()) << graph.error();
    auto bytes = WriteGraph(*graph);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(Hex(*bytes), Hex(*stream));
  }
}

}  // namespace
