#pragma once
// A small head for the head animator: upper neck, neck and head joints at the origin, the
// "HeadLOD" switch on the head joint showing a high-detail head with eyes, lids and brows, and a
// facial gesture animation of 29 key frames on the lids and brows (key frame k turns each of them
// k hundredths of a radian about x), so a test can read which key frame a face shows.

#include <initializer_list>
#include <cmath>
#include <memory>
#include <vector>

#include "game/viewer/player/PlayerHead.h"
#include "libraries/graphics/Animation.h"
#include "libraries/graphics/KeyTrack.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Switch.h"
#include "libraries/graphics/Transform.h"

struct HeadRig {
    static constexpr int kKeyFrames = 29;
    static constexpr const char *kFaceNodes[] = {"LeftEyeLid1", "LeftEyeLid2", "RightEyeLid1",
                                                 "RightEyeLid2", "LeftEyeBrow", "RightEyeBrow"};

    HeadRig() {
        upperNeck = Make<IeJoint>(0);
        neck = Make<IeJoint>(1);
        head = Make<IeJoint>(2);
        upperNeck->attachChild(neck);
        neck->attachChild(head);
        lod = Make<IeSwitch>();
        lod->setName("HeadLOD");
        head->attachChild(lod);
        hi = Make<IeTransform>();
        lod->attachChild(hi);
        lod->setActiveChild(0);
        for (const char *name : {"LeftEye", "RightEye"}) {
            auto *eye = Make<IeTransform>();
            eye->setName(name);
            hi->attachChild(eye);
        }
        for (const char *name : kFaceNodes) {
            auto *t = Make<IePivotTransform>();
            t->setName(name);
            hi->attachChild(t);
            auto *track = new IeRotAnim(kKeyFrames);
            for (int k = 0; k < kKeyFrames; ++k) track->addRotKey(float(k), Quat(0.01f * float(k), Vec3(1.0f, 0.0f, 0.0f)));
            tracks.emplace_back(track);
            master.addTransformAnim(track, t);
        }
        upperNeck->update();
    }
    template <class T, class... A>
    T *Make(A... a) {
        T *node = new T(a...);
        nodes.emplace_back(node);
        return node;
    }

    // Binds a head animator to this rig with its own copy of the animation.
    void Bind(PlayerHead &ph) {
        ph.SetModel(nullptr, head);
        ph.SetAnimation(master.clone(hi));
    }
    IeTransform *Node(const char *name) const { return static_cast<IeTransform *>(hi->findNode(name)); }
    // The x angle a lid or brow shows, in hundredths of a radian: the key frame on screen.
    float ShownKey(const char *name = "LeftEyeBrow") const {
        const Quat q(Node(name)->rotation());
        return 2.0f * std::atan2(q.x, q.w) * 100.0f;
    }

    IeJoint *upperNeck, *neck, *head;
    IeSwitch *lod;
    IeTransform *hi;
    IeAnimation master;
    std::vector<std::unique_ptr<IeRotAnim>> tracks;
    std::vector<std::unique_ptr<IeNode>> nodes;
};
