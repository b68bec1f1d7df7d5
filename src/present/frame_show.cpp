// SPDX-License-Identifier: MIT
// frame_show.cpp - drawing, pacing, presenting and judging one frame; see
// frame_show.h.
#include "present/frame_show.h"

ShownFrame showPaced(const ShowPath &path, Pacer &pacer, PathJudge *judge, const PacerClock &clock,
                     const std::uint32_t *buffer) {
    ShownFrame shown;
    const std::int64_t drawStart = clock.now();
    shown.drawn = path.draw(buffer);
    const std::int64_t drawTime = clock.now() - drawStart;
    waitForFrame(pacer, clock);
    const std::int64_t presentStart = clock.now();
    path.present();
    const std::int64_t shownAt = clock.now();
    // Flips that hold the timeline below 60 Hz: the clock alone paces.
    if (noteFlip(pacer, clock) == FlipAdvice::vsyncOff) {
        if (path.setFlipsWait) path.setFlipsWait(false);
        if (judge) restartJudge(*judge);
        return shown;
    }
    // The pacer's hold between drawing and presenting is no path's time.
    if (judge) shown.givesWay = judgeFrame(*judge, shownAt, drawTime + shownAt - presentStart);
    return shown;
}
