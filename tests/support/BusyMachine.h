#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// Keeps every processor busy while it lives, with perProcessor threads that spin on each,
// as other work keeps a loaded machine busy: the program's event loop then gets to its
// events late and at uneven times, and a decision that depends on when it does shows.
class BusyMachine {
public:
    explicit BusyMachine(int perProcessor = 3)
    {
        const int processors = int(std::max(1U, std::thread::hardware_concurrency()));
        for (int i = 0; i < processors * perProcessor; ++i) {
            spinners.emplace_back([this] {
                while (!over.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~BusyMachine()
    {
        over = true;
        for (std::thread& spinner : spinners)
            spinner.join();
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::atomic<bool> over {false};
    std::vector<std::thread> spinners;
};
