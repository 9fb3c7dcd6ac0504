// libFuzzer target for the binary object reader. Besides not crashing, every stream
// the reader accepts must write, read again, and write again to the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"

namespace {

using namespace engine::nrbf;

[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

// Walks the typed accessors the game uses, on whatever the root holds.
void Touch(const Graph& graph) {
  const ClassObject* root = graph.root() ? graph.root()->AsClass() : nullptr;
  if (!root) return;
  (void)root->ExpectClass("Vardeno.Brookmere.Data.PlayerSave", "Vardeno.Brookmere");
  for (size_t i = 0; i < root->memberCount(); ++i) {
    const std::string& name = root->memberName(i);
    (void)root->memberType(i).ToString();
    if (const Primitive* p = root->value(i).primitive()) {
      (void)p->ToString();
      (void)root->GetPrimitive(name, p->type());
    }
    (void)root->GetInt16(name);
    (void)root->GetBoolean(name);
    (void)root->GetString(name);
    (void)root->GetEnum(name, "");
    (void)root->GetList(name);
    if (auto object = root->GetObject(name); object.ok() && *object) (void)(*object)->Describe();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto graph = ReadGraph(std::span<const uint8_t>(data, size));
  if (!graph.ok()) {
    if (graph.error().empty()) Broken("refused without a reason", "");
    return 0;
  }
  Touch(*graph);
  auto written = WriteGraph(*graph);
  if (!written.ok()) Broken("an accepted graph cannot be written", written.error());
  auto again = ReadGraph(*written);
  if (!again.ok()) Broken("the writer's output does not read", again.error());
  auto rewritten = WriteGraph(*again);
  if (!rewritten.ok()) Broken("the re-read graph cannot be written", rewritten.error());
  if (*rewritten != *written) Broken("writing is not stable", "bytes differ");
  return 0;
}
