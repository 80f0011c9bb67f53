#include "libraries/utilities/memalloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

#include "platform/ee/arena.h"
#include "platform/host/faults.h"

namespace {

// Each test starts on a pool at the start-up address and puts the previous
// pool state back afterwards.
class Pool : public testing::Test {
 protected:
  void SetUp() override {
    m_start = SimpleMemAllocator::g_pbyHeapStart;
    m_cur = SimpleMemAllocator::g_pbyHeapCur;
    SimpleMemAllocator::Init(ee::arenaBase() + ee::kPoolStartAddr);
  }
  void TearDown() override {
    SimpleMemAllocator::g_pbyHeapStart = m_start;
    SimpleMemAllocator::g_pbyHeapCur = m_cur;
    host::faults().clear();
  }
  static uint32_t top() { return ee::consoleAddr(SimpleMemAllocator::g_pbyHeapCur); }
  static uint32_t addr(void *p) { return ee::consoleAddr(p); }

  unsigned char *m_start = nullptr, *m_cur = nullptr;
};

// The start-up value is what a fresh process holds before anything calls Init, and other tests in
// this process may have moved it: the check runs in a newly started copy of the test program. (A
// forked child would inherit this process's pool state.)
TEST_F(Pool, StaticBaseIsTheDefault) {
  if (std::getenv("HOOP_POOL_FRESH_PROCESS")) {
    EXPECT_EQ(addr(m_start), SimpleMemAllocator::default_heap_base);
    return;
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string cmd =
      "HOOP_POOL_FRESH_PROCESS=1 '" + self + "' --gtest_filter=Pool.StaticBaseIsTheDefault >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the pool of a fresh process does not start at the default base";
}

TEST_F(Pool, InitAlignsTheTop) {
  unsigned char *base = ee::arenaBase() + ee::kPoolStartAddr;
  EXPECT_EQ(SimpleMemAllocator::Init(base + 1), base + 128);
  EXPECT_EQ(SimpleMemAllocator::g_pbyHeapStart, base + 1);
  EXPECT_EQ(SimpleMemAllocator::Init(base), base);
}

TEST_F(Pool, EveryBlockStartsOn128) {
  struct Case {
    unsigned size, advance;
  } cases[] = {{1, 128}, {128, 128}, {129, 256}, {0, 0}, {1000, 1024}};
  for (const Case &c : cases) {
    uint32_t before = top();
    void *p = SimpleMemAllocator::Allocate(c.size);
    EXPECT_EQ(addr(p), before) << c.size;
    EXPECT_EQ(addr(p) % 128, 0u) << c.size;
    EXPECT_EQ(top() - before, c.advance) << c.size;
  }
}

TEST_F(Pool, ReleaseIsStackWise) {
  void *b1 = SimpleMemAllocator::Allocate(300);
  void *b2 = SimpleMemAllocator::Allocate(200);
  SimpleMemAllocator::Allocate(100);
  SimpleMemAllocator::Destroy(b2);
  EXPECT_EQ(top(), addr(b1) + 384);  // only block 1 is left
  SimpleMemAllocator::Destroy(b1);
  EXPECT_EQ(top(), addr(b1));
  EXPECT_EQ(SimpleMemAllocator::Allocate(10), b1);
}

TEST_F(Pool, DestroyOutsideTheUsedPoolChangesNothing) {
  SimpleMemAllocator::Allocate(256);
  const uint32_t t = top();
  SimpleMemAllocator::Destroy(SimpleMemAllocator::g_pbyHeapCur);          // at the top
  SimpleMemAllocator::Destroy(SimpleMemAllocator::g_pbyHeapCur + 4096);   // above it
  SimpleMemAllocator::Destroy(SimpleMemAllocator::g_pbyHeapStart - 128);  // below the pool
  int onTheStack = 0;
  SimpleMemAllocator::Destroy(&onTheStack);
  EXPECT_EQ(top(), t);
}

TEST_F(Pool, ArrayNewTakesFromThePool) {
  uint32_t before = top();
  auto *bytes = new (&SimpleMemAllocator::g_simplememallocator) unsigned char[500];
  EXPECT_EQ(addr(bytes), before);
  EXPECT_EQ(top(), before + 512);
}

TEST_F(Pool, FillingToTheEndExactlyIsAllowed) {
  const uint32_t room = ee::kPoolEndAddr - top();
  void *p = SimpleMemAllocator::Allocate(room);
  EXPECT_EQ(top(), ee::kPoolEndAddr);
  EXPECT_EQ(SimpleMemAllocator::Allocate(0), SimpleMemAllocator::g_pbyHeapCur);
  SimpleMemAllocator::Destroy(p);
}

using PoolDeathTest = Pool;

TEST_F(PoolDeathTest, PassingTheEndStops) {
  const uint32_t room = ee::kPoolEndAddr - top();
  EXPECT_EXIT(SimpleMemAllocator::Allocate(room + 1), testing::ExitedWithCode(3), "memory pool exhausted");
  SimpleMemAllocator::Allocate(room - 128);
  EXPECT_EXIT(SimpleMemAllocator::Allocate(129), testing::ExitedWithCode(3), "01f00000");
  // A size that would wrap the address space stops as well.
  EXPECT_EXIT(SimpleMemAllocator::Allocate(0xFFFFFF80u), testing::ExitedWithCode(3), "memory pool exhausted");
  EXPECT_EXIT(new (&SimpleMemAllocator::g_simplememallocator) unsigned char[size_t(1) << 33],
              testing::ExitedWithCode(3), "memory pool exhausted");
}

TEST_F(PoolDeathTest, FaultFileLimitsThePool) {
  ASSERT_EQ(host::faults().loadText("pool limit 0x1000\n"), "");
  SimpleMemAllocator::Allocate(0x800);
  SimpleMemAllocator::Allocate(0x800);
  EXPECT_EXIT(SimpleMemAllocator::Allocate(1), testing::ExitedWithCode(3), "01759000");
}

}  // namespace
