#include "camlib/path_linker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "camlib/link_methods.h"
#include "camlib/move.h"
#include "rv/assert.h"
#include "rv/parallel_for.h"
#include "rv/polyline.h"
#include "rv/thread_pool.h"
#include "start_grid.h"

namespace {

// Squared 3-D distance; a distance that is not a number counts as the
// farthest, so a damaged point is placed last instead of stopping the
// search.
double Distance2(const Point& a, const Point& b)
{
    const double d = a.DistanceSquared(b);
    return std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
}

// The state of the order: the ends of the placed chains and, for each, the
// nearest unplaced piece. A chain keeps its answer until that piece is taken
// or the chain's end moves; a new answer comes from a grid of the pieces'
// starts (a scan of every piece when a coordinate is not finite).
//
// The order may follow itself ahead and come back: between Guess and
// Rewind, Place notes what it changes (chain ends and answers, chains
// begun, pieces taken) and Rewind restores it, at a cost of the steps
// guessed, not of the pieces. The grid is left as it is while guessing: it
// still files the pieces taken, which the live flags pass over.
class Ordering {
public:
    struct Step {
        std::size_t chain = 0;
        std::size_t piece = 0;
    };

    Ordering(const std::vector<PathPiece>& placed, const std::vector<PathPiece>& unplaced)
        : answers_(placed.size())
    {
        ends_.reserve(placed.size());
        for (const PathPiece& chain : placed) ends_.push_back(chain.end);
        const std::size_t count = unplaced.size();
        live_.assign(count, 1);
        starts_.resize(count);
        startX_.resize(count);
        startY_.resize(count);
        for (std::size_t j = 0; j < count; ++j) {
            starts_[j] = unplaced[j].start;
            startX_[j] = unplaced[j].start.x;
            startY_[j] = unplaced[j].start.y;
        }
        gridded_ = grid_.Build(startX_.data(), startY_.data(), live_.data(), static_cast<int>(count));
    }

    // The chain among the last `window` and its nearest piece that lie
    // nearest together; ties go to the earlier chain, then the earlier
    // piece. Some piece must be left.
    Step Next(std::size_t window)
    {
        const std::size_t first = ends_.size() > window ? ends_.size() - window : 0;
        double best = -1.0;
        Step step;
        long piece = -1;
        for (std::size_t i = first; i < ends_.size(); ++i) {
            const Answer& n = To(i);
            if (best < 0.0 || n.distance < best) {
                best = n.distance;
                step.chain = i;
                piece = n.piece;
            }
        }
        RV_ASSERT(best >= 0 && piece >= 0);
        step.piece = static_cast<std::size_t>(piece);
        return step;
    }

    const Point& End(std::size_t chain) const { return ends_[chain]; }

    // The step's piece, ending at `end`, joins its chain or starts one.
    void Place(const Step& step, bool linked, const Point& end)
    {
        if (linked) {
            if (guessing_) endsBefore_.emplace_back(step.chain, ends_[step.chain]);
            ends_[step.chain] = end;
            Forget(step.chain);
        } else {
            ends_.push_back(end);
            answers_.emplace_back();
        }
        live_[step.piece] = 0;
        if (guessing_) taken_.push_back(step.piece);
        else if (gridded_) grid_.Remove(static_cast<int>(step.piece));
    }

    // From here on Place is undone by Rewind.
    void Guess()
    {
        RV_ASSERT(!guessing_);
        guessing_ = true;
        chainsBefore_ = ends_.size();
    }

    // Back to where Guess was called.
    void Rewind()
    {
        RV_ASSERT(guessing_);
        for (const std::size_t piece : taken_) live_[piece] = 1;
        for (auto e = endsBefore_.rbegin(); e != endsBefore_.rend(); ++e) ends_[e->first] = e->second;
        for (auto a = answersBefore_.rbegin(); a != answersBefore_.rend(); ++a) answers_[a->first] = a->second;
        ends_.resize(chainsBefore_);
        answers_.resize(chainsBefore_);
        taken_.clear();
        endsBefore_.clear();
        answersBefore_.clear();
        guessing_ = false;
    }

private:
    struct Answer {
        long piece = -1;
        double distance = 0.0;
    };

    // Chain i's answer is about to change.
    Answer& Forget(std::size_t i)
    {
        Answer& a = answers_[i];
        if (guessing_ && i < chainsBefore_) answersBefore_.emplace_back(i, a);
        a.piece = -1;
        return a;
    }

    // The first of the nearest live pieces to chain i's end.
    const Answer& To(std::size_t i)
    {
        if (answers_[i].piece >= 0 && live_[static_cast<std::size_t>(answers_[i].piece)]) return answers_[i];
        Answer& a = Forget(i);
        const Point& end = ends_[i];
        auto cost = [&](int j) { return Distance2(end, starts_[static_cast<std::size_t>(j)]); };
        if (gridded_ && IsFiniteXY(end)) {
            if (!guessing_ && grid_.Sparse())
                grid_.Build(startX_.data(), startY_.data(), live_.data(), static_cast<int>(live_.size()));
            a.piece = grid_.Nearest(end.x, end.y, 1.0, live_.data(), cost, a.distance);
            return a;
        }
        for (std::size_t j = 0; j < live_.size(); ++j) {
            if (!live_[j]) continue;
            const double d = cost(static_cast<int>(j));
            if (a.piece < 0 || d < a.distance) {
                a.piece = static_cast<long>(j);
                a.distance = d;
            }
        }
        return a;
    }

    std::vector<Point> starts_;
    std::vector<double> startX_, startY_;
    std::vector<Point> ends_;
    std::vector<Answer> answers_;
    std::vector<char> live_;
    cam::StartGrid grid_;
    bool gridded_ = false;

    // What a guess changed, to be undone.
    bool guessing_ = false;
    std::size_t chainsBefore_ = 0;
    std::vector<std::size_t> taken_;
    std::vector<std::pair<std::size_t, Point>> endsBefore_;
    std::vector<std::pair<std::size_t, Answer>> answersBefore_;
};

// Pairs asked ahead of the order per worker of the pool: enough to keep the
// workers busy between two wrong guesses.
constexpr std::size_t kAheadPerWorker = 8;

}  // namespace

void PathLinker::AddLinker(std::shared_ptr<link_method> method)
{
    linkers_.push_back(std::move(method));
    answers_.clear();
}

void PathLinker::AddPolyline(const CPolyline& polyline)
{
    if (polyline.Size() == 0) return;
    PathPiece piece;
    piece.start = polyline.First();
    piece.end = polyline.Last();
    piece.moves.push_back(std::make_shared<CMultiLinearMove>(polyline));
    unplaced_.push_back(std::move(piece));
}

void PathLinker::AddMoves(const std::vector<std::shared_ptr<CMove>>& moves, const Point& start, const Point& end)
{
    unplaced_.push_back(PathPiece{start, end, moves});
}

void PathLinker::Clear()
{
    unplaced_.clear();
    placed_.clear();
    answers_.clear();
    sorted_ = false;
}

PathLinker::LinkKey PathLinker::KeyOf(const Point& from, const Point& to)
{
    LinkKey key{};
    const double values[6] = {from.x, from.y, from.z, to.x, to.y, to.z};
    for (std::size_t k = 0; k < key.size(); ++k) std::memcpy(&key[k], &values[k], sizeof(double));
    return key;
}

std::size_t PathLinker::LinkKeyHash::operator()(const LinkKey& key) const
{
    // Each word's bits spread over the whole hash (a 64-bit finaliser),
    // then combined so that the order of the words counts.
    std::uint64_t h = 0;
    for (std::uint64_t k : key) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        h = (h ^ k) * 0x9e3779b97f4a7c15ULL + (h >> 29);
    }
    return static_cast<std::size_t>(h ^ (h >> 32));
}

PathLinker::LinkAnswer PathLinker::Ask(const Point& from, const PathPiece& piece) const
{
    LinkAnswer answer;
    CPolyline link;
    for (const std::shared_ptr<link_method>& method : linkers_) {
        link.Clear();
        if (!method->Link(from, piece, link)) continue;
        // The joining move leaves out the chain's end and the piece's
        // start, where the tool already is and where the piece begins.
        int a = 0, b = link.Size();
        if (b > 0 && link.First() == from) a = 1;
        if (b > a && link.Last() == piece.start) --b;
        answer.linked = true;
        answer.joint.points_.assign(link.points_.begin() + a, link.points_.begin() + std::max(a, b));
        break;
    }
    return answer;
}

void PathLinker::Sort()
{
    if (unplaced_.empty()) return;
    if (placed_.empty()) {
        placed_.push_back(std::move(unplaced_.front()));
        unplaced_.erase(unplaced_.begin());
    }
    Ordering order(placed_, unplaced_);
    const int workers = rv::CurrentThreadPool().WorkerCount();
    const std::size_t ahead = workers > 1 ? kAheadPerWorker * static_cast<std::size_t>(workers) : 1;

    // Asks the pair the order stands at and, on several workers, the pairs
    // it will take next if every link not asked yet succeeds, all at once.
    const auto askAhead = [&](const Ordering::Step& now, std::size_t left) {
        struct Question {
            Point from;
            std::size_t piece;
            LinkKey key;
            LinkAnswer answer;
        };
        std::vector<Question> questions;
        if (ahead == 1) {
            const Point& from = order.End(now.chain);
            questions.push_back({from, now.piece, KeyOf(from, unplaced_[now.piece].start), {}});
        } else {
            order.Guess();
            for (std::size_t k = 0; k < left && questions.size() < ahead; ++k) {
                const Ordering::Step step = k == 0 ? now : order.Next(window_);
                const Point from = order.End(step.chain);
                const PathPiece& piece = unplaced_[step.piece];
                const LinkKey key = KeyOf(from, piece.start);
                const auto known = answers_.find(key);
                const bool asked = std::any_of(questions.begin(), questions.end(),
                                               [&](const Question& q) { return q.key == key; });
                if (known == answers_.end() && !asked) questions.push_back({from, step.piece, key, {}});
                order.Place(step, known == answers_.end() || known->second.linked, piece.end);
            }
            order.Rewind();
        }
        ParallelFor(static_cast<int>(questions.size()), [&](int begin, int end) {
            for (int k = begin; k < end; ++k) {
                Question& q = questions[static_cast<std::size_t>(k)];
                q.answer = Ask(q.from, unplaced_[q.piece]);
            }
        }, 1);
        for (Question& q : questions) answers_.emplace(q.key, std::move(q.answer));
    };

    for (std::size_t left = unplaced_.size(); left > 0; --left) {
        const Ordering::Step step = order.Next(window_);
        PathPiece& piece = unplaced_[step.piece];
        const LinkKey key = KeyOf(order.End(step.chain), piece.start);
        auto answer = answers_.find(key);
        if (answer == answers_.end()) {
            askAhead(step, left);
            answer = answers_.find(key);
            RV_ASSERT(answer != answers_.end());
        }
        const bool linked = answer->second.linked;
        const Point end = piece.end;
        if (linked) {
            PathPiece& chain = placed_[step.chain];
            // A pair is linked once: its joint moves into the chain.
            chain.moves.push_back(std::make_shared<CMultiLinearMove>(answer->second.joint));
            answers_.erase(answer);
            chain.moves.insert(chain.moves.end(), std::make_move_iterator(piece.moves.begin()),
                               std::make_move_iterator(piece.moves.end()));
            chain.end = piece.end;
        } else {
            placed_.push_back(std::move(piece));
        }
        order.Place(step, linked, end);
    }
    unplaced_.clear();
    sorted_ = false;
}

void PathLinker::Output(std::vector<std::shared_ptr<CMove>>& moves)
{
    if (!unplaced_.empty()) Sort();
    if (!sorted_) {
        std::swap(placed_, unplaced_);
        Sort();
        sorted_ = true;
    }
    for (const PathPiece& chain : placed_) {
        moves.push_back(std::make_shared<CXYRapidMove>(Pointf(chain.start)));
        moves.push_back(std::make_shared<CPlungeMove>(chain.start.z));
        moves.insert(moves.end(), chain.moves.begin(), chain.moves.end());
        moves.push_back(std::make_shared<CRetractMove>());
    }
}
