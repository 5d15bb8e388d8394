// Throughput of the tag-list text form and the XML writer: saving and reading are linear in
// the number of tags, lines and value bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/tagged_values.h"
#include "common/xml_writer.h"

namespace common {
namespace {

// Even i adds a string tag and odd i a double tag, so the saved text exercises both the string
// encoding and the double line; the names "Tag0", "Tag1", ... stay unique, as Add requires.
std::unique_ptr<TTagGenericList> SampleList(int64_t count) {
  auto list = std::make_unique<TTagGenericList>();
  for (int64_t i = 0; i < count; ++i) {
    const std::string name = "Tag" + std::to_string(i);
    if (i % 2 == 0) {
      // Saved as the single value line line~_one~~_line\\two: the value is split at CR LF, the
      // backslash is escaped, then "~" and "_" are escaped.
      list->AddString(name, "line_one~\r\nline\\two");
    } else {
      list->AddDouble(name, static_cast<double>(i) / 7);
    }
  }
  return list;
}

void BM_TagListSaveAndLoad(benchmark::State& state) {
  const auto list = SampleList(state.range(0));
  TTagGenericList back;
  for (auto _ : state) {
    // Each iteration times one full save and one full parse.
    back.LoadFromString(list->SaveToString());
    benchmark::DoNotOptimize(back.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TagListSaveAndLoad)->Range(64, 8192);

void BM_TagListLongString(benchmark::State& state) {
  std::string value;
  while (value.size() < static_cast<size_t>(state.range(0))) value += "some text_with~marks\r\n";
  TTagGenericList list;
  list.AddString("Description", value);
  TTagGenericList back;
  for (auto _ : state) {
    back.LoadFromString(list.SaveToString());
    benchmark::DoNotOptimize(back.Count());
  }
  // Reports range(0) bytes per iteration, not the slightly larger actual value size.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TagListLongString)->Range(1024, 1 << 20);

void BM_XMLWriterLines(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh writer each iteration, so its construction is timed too.
    TXMLWriter w;
    w.PushTag("Request", "", "");
    for (int64_t i = 0; i < state.range(0); ++i) w.LeafTag("Field", "id=\"1\"", "A & B <c>");
    w.PopTag();
    benchmark::DoNotOptimize(&w);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_XMLWriterLines)->Range(64, 65536);

}  // namespace
}  // namespace common
