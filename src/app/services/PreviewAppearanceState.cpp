/*
 * Stores appearance values and signals only real changes: each setter returns false early on an
 * unchanged value, otherwise writes the field before emitting, so slots already read the new one.
 */
#include "app/services/PreviewAppearanceState.h"

using namespace Qt::StringLiterals;

namespace vorlane {

PreviewAppearanceState::PreviewAppearanceState(QObject* parent)
    : QObject(parent)
{
}

PreviewAppearanceState::~PreviewAppearanceState() = default;

// With skinSD stored, skinsd returns false; SKINDX is stored as given and sets dxSkin to true.
bool PreviewAppearanceState::setSkin(const QString& name)
{
    const bool dx = name.compare(u"skinDX"_s, Qt::CaseInsensitive) == 0;
    if (skin.compare(name, Qt::CaseInsensitive) == 0 && dxSkin == dx)
        return false; // a change of letter case alone is not stored
    skin = name;
    dxSkin = dx;
    emit changed();
    emit skinChanged();
    return true;
}

bool PreviewAppearanceState::setJudgeEffectStyle(int style)
{
    if (style == judgeEffectStyle)
        return false;
    judgeEffectStyle = style;
    emit changed();
    emit judgeEffectStyleChanged();
    return true;
}

bool PreviewAppearanceState::setIntroSound(const QString& sound)
{
    // Unlike the skin name, this comparison is case-sensitive.
    if (sound == introSound)
        return false;
    introSound = sound;
    emit changed();
    emit introSoundChanged();
    return true;
}

} // namespace vorlane
