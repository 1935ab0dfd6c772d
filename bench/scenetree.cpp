// Scene-tree costs that grow with the number of siblings: adding children that all ask for
// the same name (entities of a crowded chunk, debris, effects) and children with names of
// their own, then taking them out again. The time per child should not grow with the count.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace {

void addAndRemove(benchmark::State& state, bool sameName) {
  const int n = int(state.range(0));
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(sameName ? std::string("Entity") : "Entity_" + std::to_string(i));
  for (auto _ : state) {
    engine::Node parent("Parent");
    std::vector<engine::Node*> kids;
    kids.reserve(size_t(n));
    for (int i = 0; i < n; ++i) kids.push_back(parent.addChild(std::make_unique<engine::Node>(names[size_t(i)])));
    benchmark::DoNotOptimize(kids.back()->name().data());
    // Newest first, as detached chunks take their entities out.
    for (int i = n - 1; i >= 0; --i) benchmark::DoNotOptimize(parent.removeChild(kids[size_t(i)]).get());
  }
  state.counters["children/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AddChildrenSameName(benchmark::State& state) { addAndRemove(state, true); }
void BM_AddChildrenOwnNames(benchmark::State& state) { addAndRemove(state, false); }
BENCHMARK(BM_AddChildrenSameName)->Arg(100)->Arg(1000)->Arg(4000);
BENCHMARK(BM_AddChildrenOwnNames)->Arg(100)->Arg(1000)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
