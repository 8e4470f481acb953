// How the shipped races race, measured headless in the app's own engine. Two
// reports:
//   field_figures [--races 0-7] [--attempt N]
//       the field with the player's car held out of the race behind the grid:
//       passes among rivals, lead changes, the first-to-last gap at the finish,
//       rival contacts over 5 km/h (touches of one pair within a second are
//       one contact; how many came in the first 15 s), the
//       winner and its time;
//   field_figures --with-player ...
//       the same with the player's car racing on the computer driver, its
//       contacts counted too (the start: how many came in the first 15 s);
//   field_figures --ladder [--races 0-7] [--attempt N] [--attempts 3]
//       the lowest pace of the computer driver on the player's car that wins
//       each race in most of the attempts N, N+1... Pace p drives at p times the default driver's top speed and
//       plans every bend and every braking at p times its speed (grip and
//       braking times p squared).
// Every run is a child process of its own (the game keeps class-wide state),
// several at a time (-j N, default 8).
#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/TexturePatterns.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/store/Store.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/GamePhysics.h"
#include "platform/vehicle/VehicleController.h"
#include "race/RaceRoad.h"
#include "race/WinLooseScript.h"
#include "state/StoreKeys.h"

#include "BenchGame.h"

#include <btBulletDynamicsCommon.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace lap;
namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60;
constexpr float kDefaultTop = 150;    // km/h: the default computer driver on the player's car
constexpr float kDefaultGrip = 8.5f;  // m/s²
constexpr float kDefaultBrake = 7;    // m/s²
constexpr float kContactKmh = 5;
constexpr double kSameContact = 1;  // seconds: touches of one pair closer together than this are one contact

// The shipped game at attempt `attempts` (the seed of the grid and the drivers' lapses).
struct Game : lap::bench::Game {
    Game(const fs::path& dataDir, int attempts) : lap::bench::Game(dataDir) {
        store.setInt(keys::RaceAttempts, attempts);
    }
};

struct Car {
    GameObject* object = nullptr;
    RigidBody* body = nullptr;
    std::string name;
    double finish = -1;  // seconds of game time it crossed the finish line
    float lastX = 0;
    Vec3 lastVelocity{0};
};

struct Figures {
    int passes = 0, leadChanges = 0, contacts = 0, earlyContacts = 0;
    double gap = -1, winnerTime = -1;
    std::string winner;
    std::string grid;
};

std::vector<Car> carsOf(Engine& e, bool withPlayer) {
    std::vector<Car> cars;
    e.forEach<VehicleController>([&](VehicleController& vc) {
        GameObject& o = vc.gameObject();
        if (!withPlayer && o.compareTag("Player")) return;
        cars.push_back({&o, o.getComponent<RigidBody>(), o.name});
    });
    return cars;
}

// Contacts between two of `cars` that began in this frame, at more than
// kContactKmh of speed between them the frame before.
int newContacts(Game& g, const std::vector<Car>& cars, std::set<std::pair<int, int>>& touching,
                std::map<std::pair<int, int>, double>& lastHit) {
    std::map<const btCollisionObject*, int> index;
    for (size_t i = 0; i < cars.size(); ++i)
        if (btRigidBody* b = g.physics.world().bodyOf(*cars[i].body)) index[b] = static_cast<int>(i);
    btDispatcher* d = g.physics.world().bullet().getDispatcher();
    std::set<std::pair<int, int>> now;
    for (int m = 0; m < d->getNumManifolds(); ++m) {
        const btPersistentManifold* pm = d->getManifoldByIndexInternal(m);
        auto a = index.find(pm->getBody0()), b = index.find(pm->getBody1());
        if (a == index.end() || b == index.end()) continue;
        bool touch = false;
        for (int c = 0; c < pm->getNumContacts(); ++c) touch = touch || pm->getContactPoint(c).getDistance() < 0.02f;
        if (touch) now.insert({std::min(a->second, b->second), std::max(a->second, b->second)});
    }
    int hits = 0;
    for (const auto& p : now)
        if (!touching.count(p)) {
            const double now = g.engine.gameTime();
            auto seen = lastHit.find(p);
            const bool again = seen != lastHit.end() && now - seen->second < kSameContact;
            lastHit[p] = now;
            if (again) continue;
            const Vec3 rel = cars[p.first].lastVelocity - cars[p.second].lastVelocity;
            if (glm::length(rel) * 3.6f > kContactKmh) {
                ++hits;
                if (std::getenv("FIELD_CONTACTS")) {
                    const Vec3 a = cars[p.first].object->transform().position(),
                               b = cars[p.second].object->transform().position();
                    std::fprintf(stderr, "%.2f %s-%s %.1f km/h  dx %.1f dz %.1f  x %.0f  at %.0f, %.0f km/h\n",
                                 g.engine.gameTime(), cars[p.first].name.c_str(), cars[p.second].name.c_str(),
                                 glm::length(rel) * 3.6f, b.x - a.x, b.z - a.z, a.x,
                                 glm::length(cars[p.first].lastVelocity) * 3.6f,
                                 glm::length(cars[p.second].lastVelocity) * 3.6f);
                }
            }
        }
    touching = std::move(now);
    return hits;
}

float finishX(Engine& e) {
    GameObject* line = e.findByPath("Race/LapBoxEnemy");
    return line ? line->transform().position().x : 5820;
}

// The field on its own; the player's car stands well behind the grid. With
// `solo` set, only the rival of that index races, alone on the road.
Figures raceField(int race, int attempt, const fs::path& dir, bool withPlayer, int solo = -1) {
    Game g(dir, attempt);
    std::string error;
    Figures f;
    if (!g.engine.loadSceneNow(race + 7, error)) {
        f.winner = "load failed: " + error;
        return f;
    }
    g.engine.forEach<WinLooseScript>([](WinLooseScript& w) { w.enabled = false; });
    g.engine.frame(kDt);
    GameObject* player = g.engine.findWithTag("Player");
    const RaceRoad* road = RaceRoad::current();
    std::vector<Car> cars = carsOf(g.engine, withPlayer);
    if (solo >= 0) {
        std::vector<Car> alone;
        for (size_t i = 0; i < cars.size(); ++i)
            if (static_cast<int>(i) == solo)
                alone.push_back(cars[i]);
            else
                cars[i].object->setActive(false);
        cars = alone;
    }
    if (withPlayer) g.engine.input().autodrive = true;
    if (player && road && !withPlayer) {
        float back = 1e9f;
        for (const Car& c : cars) back = std::min(back, c.object->transform().position().x);
        const float x = back - 60;
        player->transform().setPosition(road->road().point(x) + Vec3(0, 0.6f, 0));
        player->transform().setEulerAngles(Vec3(0, road->road().headingDegrees(x), 0));
        player->getComponent<VehicleController>()->controlEnabled = false;
    }
    {
        std::vector<std::pair<float, std::string>> order;
        for (const Car& c : cars) order.emplace_back(-c.object->transform().position().x, c.name);
        std::sort(order.begin(), order.end());
        for (auto& o : order) f.grid += (f.grid.empty() ? "" : " ") + o.second;
    }
    const float line = finishX(g.engine);
    const size_t n = cars.size();
    std::vector<std::vector<int>> ahead(n, std::vector<int>(n, 0));  // settled order of each pair
    int leader = -1;
    std::set<std::pair<int, int>> touching;
    std::map<std::pair<int, int>, double> lastHit;
    double first = -1, last = -1;
    for (Car& c : cars) c.lastX = c.object->transform().position().x;
    for (int frame = 0; frame < 420 * 60; ++frame) {
        g.engine.frame(kDt);
        const double t = g.engine.gameTime();
        const int hits = newContacts(g, cars, touching, lastHit);
        f.contacts += hits;
        if (t < 15) f.earlyContacts += hits;
        size_t finished = 0;
        for (Car& c : cars) {
            const float x = c.object->transform().position().x;
            if (c.finish < 0 && x >= line && c.lastX < line)
                c.finish = t - kDt + kDt * (line - c.lastX) / std::max(x - c.lastX, 1e-4f);
            c.lastX = x;
            c.lastVelocity = c.body->velocity();
            finished += c.finish >= 0;
        }
        if (first < 0 && finished > 0) {
            for (const Car& c : cars)
                if (c.finish >= 0 && (first < 0 || c.finish < first)) {
                    first = c.finish;
                    f.winner = c.name;
                }
        }
        if (const char* pair = std::getenv("FIELD_PAIR"); pair && frame % 60 == 0) {
            const std::string ab = pair;
            const Car *ca = nullptr, *cb = nullptr;
            for (const Car& c : cars) {
                if (ab.rfind(c.name + "-", 0) == 0) ca = &c;
                if (ab.size() > c.name.size() && ab.compare(ab.size() - c.name.size(), c.name.size(), c.name) == 0)
                    cb = &c;
            }
            if (ca && cb && road) {
                const Vec3 pa = ca->object->transform().position(), pb = cb->object->transform().position();
                std::fprintf(stderr, "%5.1f gap %6.1f  lat %5.1f %5.1f  kmh %5.1f %5.1f\n", t, pb.x - pa.x,
                             road->road().lateral(pa), road->road().lateral(pb),
                             glm::length(ca->body->velocity()) * 3.6f, glm::length(cb->body->velocity()) * 3.6f);
            }
        }
        if (frame % 30 == 0) {
            // Passes: a pair's order flips and the new front car is clear by a metre.
            for (size_t i = 0; i < n; ++i)
                for (size_t j = i + 1; j < n; ++j) {
                    if (cars[i].finish >= 0 || cars[j].finish >= 0) continue;
                    const float d = cars[i].lastX - cars[j].lastX;
                    const int now = d > 1 ? 1 : d < -1 ? -1 : 0;
                    if (now == 0) continue;
                    if (ahead[i][j] != 0 && ahead[i][j] != now) ++f.passes;
                    ahead[i][j] = now;
                }
            if (first < 0) {
                int best = 0;
                for (size_t i = 1; i < n; ++i)
                    if (cars[i].lastX > cars[static_cast<size_t>(best)].lastX) best = static_cast<int>(i);
                if (leader < 0)
                    leader = best;
                else if (best != leader &&
                         cars[static_cast<size_t>(best)].lastX > cars[static_cast<size_t>(leader)].lastX + 1) {
                    ++f.leadChanges;
                    leader = best;
                }
            }
        }
        if (finished == n) {
            last = 0;
            for (const Car& c : cars) last = std::max(last, c.finish);
            break;
        }
    }
    if (std::getenv("FIELD_ORDER")) {
        std::vector<std::pair<double, std::string>> order;
        for (const Car& c : cars) order.emplace_back(c.finish, c.name);
        std::sort(order.begin(), order.end());
        for (auto& o : order) std::fprintf(stderr, "race%d %s %.1f\n", race, o.second.c_str(), o.first);
    }
    f.winnerTime = first;
    if (last > 0) f.gap = last - first;
    return f;
}

// 1: the player's car, driven by the computer at `pace`, wins; 0: it loses; -1: no outcome.
int raceLadder(int race, int attempt, float pace, const fs::path& dir, double& seconds) {
    Game g(dir, attempt);
    std::string error;
    if (!g.engine.loadSceneNow(race + 7, error)) return -1;
    g.engine.frame(kDt);
    GameObject* player = g.engine.findWithTag("Player");
    if (!player) return -1;
    auto* ai = player->addComponent<AiVehicleController>();
    ai->topSpeed = kDefaultTop * pace;
    ai->cornerGrip = kDefaultGrip * pace * pace;
    ai->brakeDecel = kDefaultBrake * pace * pace;
    for (int frame = 0; frame < 420 * 60; ++frame) {
        g.engine.frame(kDt);
        const bool won = WinLooseScript::winPoint > 0, lost = WinLooseScript::loosePoint > 0;
        if (won || lost) {
            // Both in one frame: the outcome script decides in its next step.
            if (won && lost) g.engine.frame(kDt);
            seconds = g.engine.gameTime();
            int outcome = -1;
            g.engine.forEach<WinLooseScript>([&](WinLooseScript& w) { outcome = w.outcome(); });
            return outcome == 1 ? 1 : outcome == 2 ? 0 : (won && !lost);
        }
    }
    return -1;
}

// Runs `job(i)` for i in [0, count) in child processes, `jobs` at a time; each
// child writes one line of text back.
template <class F>
std::vector<std::string> inChildren(int count, int jobs, F job) {
    std::vector<std::string> out(static_cast<size_t>(count));
    std::map<pid_t, std::pair<int, int>> running;  // pid -> (index, read end)
    int next = 0;
    while (next < count || !running.empty()) {
        while (next < count && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) std::exit(2);
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const std::string s = job(next);
                if (write(fds[1], s.data(), s.size()) < 0) _exit(1);
                close(fds[1]);
                _exit(0);
            }
            close(fds[1]);
            running[pid] = {next++, fds[0]};
        }
        int status = 0;
        const pid_t done = wait(&status);
        auto it = running.find(done);
        if (it == running.end()) continue;
        char buf[4096];
        std::string s;
        for (ssize_t r; (r = read(it->second.second, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(r));
        close(it->second.second);
        out[static_cast<size_t>(it->second.first)] = s;
        running.erase(it);
    }
    return out;
}

fs::path scratch(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("lapline-field-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    bool ladder = false, withPlayer = false, solo = false;
    int from = 0, to = 7, attempt = 0, jobs = 8, attempts = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--ladder") {
            ladder = true;
        } else if (a == "--solo") {
            solo = true;
        } else if (a == "--with-player") {
            withPlayer = true;
        } else if (a == "--races" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d-%d", &from, &to) == 1) to = from;
        } else if (a == "--attempt" && i + 1 < argc) {
            attempt = std::atoi(argv[++i]);
        } else if (a == "--attempts" && i + 1 < argc) {
            attempts = std::max(1, std::atoi(argv[++i]));
        } else if (a == "-j" && i + 1 < argc) {
            jobs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(
                stderr,
                "usage: field_figures [--ladder [--attempts N] | --with-player | --solo] [--races A-B] [--attempt N] "
                "[-j N]\n");
            return 2;
        }
    }
    from = std::clamp(from, 0, 7);
    to = std::clamp(to, from, 7);
    const int races = to - from + 1;

    if (solo) {
        constexpr int kRivals = 9;
        std::vector<std::string> runs = inChildren(races * kRivals, jobs, [&](int i) {
            const int race = from + i / kRivals;
            const fs::path dir = scratch("solo" + std::to_string(i));
            const Figures f = raceField(race, attempt, dir, false, i % kRivals);
            fs::remove_all(dir);
            char line[128];
            std::snprintf(line, sizeof line, "%s %.2f", f.winner.c_str(), f.winnerTime);
            return std::string(line);
        });
        std::printf("attempt %d, each rival alone: its time, quickest first\n", attempt);
        for (int race = from; race <= to; ++race) {
            std::vector<std::pair<double, std::string>> times;
            for (int k = 0; k < kRivals; ++k) {
                char name[64] = "";
                double t = -1;
                std::sscanf(runs[static_cast<size_t>((race - from) * kRivals + k)].c_str(), "%63s %lf", name, &t);
                times.emplace_back(t, name);
            }
            std::sort(times.begin(), times.end());
            std::printf("race%d  %6.1f", race, times[0].first);
            for (const auto& [t, name] : times) std::printf("  %s +%.1f", name.c_str(), t - times[0].first);
            std::printf("\n");
        }
        return 0;
    }

    if (!ladder) {
        std::vector<std::string> rows = inChildren(races, jobs, [&](int i) {
            const int race = from + i;
            const fs::path dir = scratch("race" + std::to_string(race));
            const Figures f = raceField(race, attempt, dir, withPlayer);
            fs::remove_all(dir);
            char line[512];
            std::snprintf(line, sizeof line, "race%d  %6d %8d %9.1f %9d %6d   %-5s %7.1f   %s\n", race, f.passes,
                          f.leadChanges, f.gap, f.contacts, f.earlyContacts, f.winner.c_str(), f.winnerTime,
                          f.grid.c_str());
            return std::string(line);
        });
        std::printf("attempt %d, %s\n", attempt,
                    withPlayer ? "the player's car in the race on the computer driver" : "player held out");
        std::printf("race   passes  leads  gap(s)  contacts  <15s   winner  time(s)  grid, front first\n");
        for (const std::string& r : rows) std::fputs(r.c_str(), stdout);
        return 0;
    }

    std::vector<float> paces;
    for (int k = 0; k <= 16; ++k) paces.push_back(0.55f + 0.05f * static_cast<float>(k));
    const int per = static_cast<int>(paces.size());
    const int runsPerRace = per * attempts;
    std::vector<std::string> runs = inChildren(races * runsPerRace, jobs, [&](int i) {
        const int race = from + i / runsPerRace;
        const float pace = paces[static_cast<size_t>(i % per)];
        const int a = attempt + (i % runsPerRace) / per;
        const fs::path dir = scratch("ladder" + std::to_string(i));
        double seconds = 0;
        const int r = raceLadder(race, a, pace, dir, seconds);
        fs::remove_all(dir);
        char line[64];
        std::snprintf(line, sizeof line, "%d %.1f", r, seconds);
        return std::string(line);
    });
    std::printf("attempts %d to %d: lowest pace of the computer driver on the player's car that wins\n", attempt,
                attempt + attempts - 1);
    std::printf("race   lowest  steady   attempts won at each pace from %.2f in steps of 0.05\n", paces[0]);
    for (int race = from; race <= to; ++race) {
        std::string marks;
        float lowest = -1, steady = -1;
        std::vector<int> wins(static_cast<size_t>(per), 0);
        for (int k = 0; k < runsPerRace; ++k) {
            int r = -1;
            double sec = 0;
            std::sscanf(runs[static_cast<size_t>((race - from) * runsPerRace + k)].c_str(), "%d %lf", &r, &sec);
            wins[static_cast<size_t>(k % per)] += r == 1;
        }
        // Won in most attempts: the lowest such pace, and the one from which on every faster one is too.
        for (int k = 0; k < per; ++k) {
            const bool most = 2 * wins[static_cast<size_t>(k)] > attempts;
            marks += static_cast<char>('0' + wins[static_cast<size_t>(k)]);
            if (most && lowest < 0) lowest = paces[static_cast<size_t>(k)];
        }
        for (int k = per - 1; k >= 0 && 2 * wins[static_cast<size_t>(k)] > attempts; --k)
            steady = paces[static_cast<size_t>(k)];
        std::printf("race%d   %5.2f   %5.2f    %s\n", race, lowest, steady, marks.c_str());
    }
    return 0;
}
