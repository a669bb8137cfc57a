#include "facetimages/ReflectionWorkerPool.h"

#include <new>
#include <utility>

#include "facetimages/FacetImagePass.h"

namespace gem {
namespace {

// The grid of each worker: regions of up to 100 vertices, 101 image
// segments, 100 extra ones.
constexpr int kGridWidth = 100, kGridRows = 101, kGridExtra = 100;

}  // namespace

ReflectionWorkerPool::ReflectionWorkerPool(std::uint32_t n, Scene* scene, const RayPath* passContext,
                                           const FacetPassJob* job)
    : count_(n), scene_(scene), passContext_(passContext), job_(job) {}

ReflectionWorkerPool::~ReflectionWorkerPool() {
  Stop();
  FreeArrays();
}

int ReflectionWorkerPool::Start() {
  if (running_) return kPoolAlreadyRunning;
  const std::uint32_t n = count_;
  try {
    if (fault_ == StartFault::kArrays) throw std::bad_alloc();
    if (!workers_) workers_ = std::make_unique<ReflectionWorkerContext[]>(n);
    if (!grids_) grids_ = std::make_unique<SampleGrid[]>(n);
  } catch (const std::bad_alloc&) {
    return kPoolNoArrays;
  }
  try {
    if (fault_ == StartFault::kEvents) throw std::bad_alloc();
    events_ = std::make_unique<PoolEvents>();
    readyEvents_ = events_->Count();
    for (std::uint32_t i = 0; i <= n; ++i) events_->Create(EventReset::kManual);
    goEvents_ = events_->Count();
    for (std::uint32_t i = 0; i <= n; ++i) events_->Create(EventReset::kAuto);
    doneEvents_ = events_->Count();
    for (std::uint32_t i = 0; i <= n; ++i) events_->Create(EventReset::kManual);
  } catch (const std::bad_alloc&) {
    CloseHandles();
    return kPoolNoEvents;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!MakeGrid(i)) {
      StopStartedWorkers(i);
      return kPoolNoArrays;
    }
    ReflectionWorkerContext& w = workers_[i];
    w.stop = 0;
    w.scene = scene_;
    w.facet = -1;
    w.passContext = passContext_;
    w.job = job_;
    w.grid = &grids_[i];
    w.events = events_.get();
    w.readyEvent = readyEvents_ + i;
    w.goEvent = goEvents_ + i;
    w.doneEvent = doneEvents_ + i;
    w.threadId = i + 1;
    if (!StartThread(i)) {
      StopStartedWorkers(i);
      return kPoolNoThread;
    }
  }
  ReflectionDispatcherContext& d = dispatcher_;
  d.stop = 0;
  d.count = n;
  d.events = events_.get();
  d.readyEvents = readyEvents_, d.goEvents = goEvents_, d.doneEvents = doneEvents_;
  d.workers = workers_.get();
  d.grids = grids_.get();
  d.passContext = passContext_;
  d.job = job_;
  d.readyEvent = readyEvents_ + n, d.goEvent = goEvents_ + n, d.doneEvent = doneEvents_ + n;
  if (!StartThread(n)) {
    StopStartedWorkers(n);
    return kPoolNoThread;
  }
  running_ = true;
  return kPoolStarted;
}

// The grid of worker i; false when memory runs out (the workers started
// before it are parked on their go events meanwhile).
bool ReflectionWorkerPool::MakeGrid(std::uint32_t i) {
  try {
    if (fault_ == StartFault::kGrid && faultThread_ == i) throw std::bad_alloc();
    grids_[i].Init(kGridWidth, kGridRows, kGridExtra);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool ReflectionWorkerPool::StartThread(std::uint32_t index) {
  if (fault_ == StartFault::kThread && faultThread_ == index) return false;
  if (index < count_) return threads_.Post([context = &workers_[index]] { ReflectionWorkerThread(context); });
  return threads_.Post([context = &dispatcher_] { ReflectionDispatcherThread(context); });
}

// A start that failed: the workers already running are stopped and joined
// (each is parked on its go event, so it ends at once) before the events
// go, so that no thread outlives what it uses.
void ReflectionWorkerPool::StopStartedWorkers(std::uint32_t started) {
  for (std::uint32_t i = 0; i < started; ++i) {
    workers_[i].stop = 1;
    events_->Set(workers_[i].goEvent);
  }
  // The thread procedures throw nothing.
  static_cast<void>(threads_.Wait());
  CloseHandles();
}

int ReflectionWorkerPool::RunAndMerge() {
  if (!running_) return kPoolNotRunning;
  events_->Set(dispatcher_.goEvent);
  bool failed = false;
  for (;;) {
    const std::size_t done = events_->WaitAny(doneEvents_, count_ + 1);
    const std::size_t i = done - doneEvents_;
    events_->Reset(done);
    if (i == count_) break;
    ReflectionWorkerContext& w = workers_[i];
    try {
      if (job_->receiver) job_->receiver->ReceiveSamples(*w.grid, job_->spectralMode, w.grid->sampleIndex);
    } catch (...) {
      // The receiver did not get the whole picture; the worker goes on, so
      // that the sweep ends as the workers expect.
      failed = true;
    }
    events_->Set(w.goEvent);
  }
  // Every worker is parked again: what they noted is theirs no more.
  for (std::uint32_t i = 0; i < count_; ++i) failed |= std::exchange(workers_[i].failed, false);
  return failed ? kPoolSweepFailed : kPoolSweepDone;
}

int ReflectionWorkerPool::Stop() {
  if (!running_) return kPoolNotRunning;
  for (std::uint32_t i = 0; i < count_; ++i) {
    workers_[i].stop = 1;
    events_->Set(workers_[i].goEvent);
  }
  dispatcher_.stop = 1;
  events_->Set(dispatcher_.goEvent);
  // The thread procedures throw nothing.
  static_cast<void>(threads_.Wait());
  CloseHandles();
  running_ = false;
  return kPoolSweepDone;
}

void ReflectionWorkerPool::CloseHandles() { events_.reset(); }

void ReflectionWorkerPool::FreeArrays() {
  workers_.reset();
  grids_.reset();
}

int ReflectionWorkerThread(ReflectionWorkerContext* context) {
  PoolEvents& events = *context->events;
  for (;;) {
    events.Set(context->readyEvent);
    events.Wait(context->goEvent);
    if (context->stop) return 0;
    try {
      ComputeFacetOfWorker(*context);
    } catch (...) {
      // The sweep fails; the worker takes the next facet, so that the sweep
      // ends as the dispatcher expects.
      context->failed = true;
    }
  }
}

int ReflectionDispatcherThread(ReflectionDispatcherContext* context) {
  PoolEvents& events = *context->events;
  events.Set(context->readyEvent);
  events.Wait(context->goEvent);
  while (!context->stop) {
    const std::vector<std::uint8_t>& visible = context->job->visible;
    for (std::size_t f = 0; f < visible.size(); ++f) {
      if (!visible[f]) continue;
      const std::size_t ready = events.WaitAny(context->readyEvents, context->count);
      ReflectionWorkerContext& w = context->workers[ready - context->readyEvents];
      w.facet = static_cast<std::int32_t>(f);
      events.Reset(ready);
      events.Set(w.goEvent);
    }
    events.WaitAll(context->readyEvents, context->count);
    events.Set(context->doneEvent);
    events.Set(context->readyEvent);
    events.Wait(context->goEvent);
  }
  return 0;
}

}  // namespace gem
