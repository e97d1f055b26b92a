#include "tools/preview/preview_pieces.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "settings/bar_palette.h"
#include "core/hud_notice.h"
#include "settings/hud_settings.h"
#include "weapon/box_area.h"
#include "weapon/box_textures.h"

sim::Rect GameHandRect(const StagedFrame& frame) {
    // A square a third of the radar's height, just right of the radar's top edge.
    const float unit = SpriteWidthUnit(frame.width, frame.height);
    const sim::Rect& radar = frame.radar;
    const float side = radar.h / 3.0f;
    const float aspect = frame.width > 0 && frame.height > 0 ? static_cast<float>(frame.height) / frame.width : 1.0f;
    return {radar.x + radar.w * unit + 0.005f, radar.y, side * aspect / unit, side};
}

sim::Rect GameSwapperRect(const StagedFrame& frame) {
    // A strip as wide as the game's weapon sprite, half its height, just above it.
    const sim::Rect& weapon = frame.weaponRect;
    return {weapon.x, weapon.y - weapon.h * 0.55f, weapon.w, weapon.h * 0.5f};
}

namespace {

// The colours of a bar's shadow and track, which no setting changes; their alpha follows
// [Bars] Opacity and the fill's colour the colour keys, so neither tells anything apart.
bool IsShadowColour(const sim::Call& c) { return c.I(4) == 0 && c.I(5) == 0 && c.I(6) == 0; }
bool IsTrackColour(const sim::Call& c) {
    return c.I(4) == kBarTrackGrey && c.I(5) == kBarTrackGrey && c.I(6) == kBarTrackGrey;
}

// A label's keys: the one that chose what the piece shows, then those that place it.
std::string Chosen(const std::string& chooser, const std::string& placing) {
    return chooser.empty() ? placing : chooser + ", " + placing;
}

Piece SpritePiece(const sim::Call& c, float unit, const std::string& name, const std::string& detail,
                  const std::string& keys) {
    Piece p;
    p.kind = Piece::Kind::Sprite;
    p.name = name;
    p.detail = detail;
    p.keys = keys;
    p.x = c.F(0);
    p.y = c.F(1);
    p.w = c.F(2) * unit;
    p.h = c.F(3);
    return p;
}

Piece RectPiece(Piece::Kind kind, const sim::Rect& r, float unit, const std::string& name, const std::string& keys) {
    Piece p;
    p.kind = kind;
    p.name = name;
    p.keys = keys;
    p.x = r.x;
    p.y = r.y;
    p.w = r.w * unit;
    p.h = r.h;
    return p;
}

bool Finite(const Piece& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.w) && std::isfinite(p.h);
}

bool Contains(const Piece& outer, float x, float y) {
    return x >= outer.x && x <= outer.x + outer.w && y >= outer.y && y <= outer.y + outer.h;
}

// `inner` lies within `outer`, give or take the rounding of the sums that place it.
bool Within(const Piece& inner, const Piece& outer) {
    const float e = 1e-4f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.w <= outer.x + outer.w + e &&
           inner.y + inner.h <= outer.y + outer.h + e;
}

void Cover(Piece& bar, const Piece& part) {
    if (!Finite(part) || !Finite(bar)) return;
    const float x1 = std::max(bar.x + bar.w, part.x + part.w), y1 = std::max(bar.y + bar.h, part.y + part.h);
    bar.x = std::min(bar.x, part.x);
    bar.y = std::min(bar.y, part.y);
    bar.w = x1 - bar.x;
    bar.h = y1 - bar.y;
}

// The keys of the settings table that place or colour a piece, in the table's order, as a
// callout names them: "[Section] Key Key".
std::string CalloutKeys(uint32_t piece) {
    std::string out;
    const char* section = nullptr;
    for (const SettingKey& key : kSettingKeys) {
        if ((key.pieces & piece) == 0) continue;
        if (section == nullptr || std::strcmp(section, key.section) != 0) {
            if (section != nullptr) out += ", ";
            out += std::string("[") + key.section + "]";
            section = key.section;
        }
        out += std::string(" ") + key.key;
    }
    return out;
}

}  // namespace

std::vector<Piece> FramePieces(const StagedFrame& frame, const PreviewFont& font, bool guides) {
    const float unit = SpriteWidthUnit(frame.width, frame.height);
    // Where the box keeps to an area, the key that sets it places the box too.
    WeaponBoxArea area;
    const std::string boxKeys = CalloutKeys(SettingPiece::WeaponBox) +
                                (FindWeaponBoxArea(frame.weaponArea, frame.width, frame.height, &area)
                                     ? std::string(" ") + WeaponAreaKey().key
                                     : std::string());
    std::vector<Piece> pieces;
    if (guides) {
        pieces.push_back(RectPiece(Piece::Kind::Guide, frame.radar, unit, "game radar", ""));
        pieces.push_back(RectPiece(Piece::Kind::Guide, frame.weaponRect, unit, "game weapon sprite", ""));
    }
    std::vector<size_t> bars;   // indices of the bar pieces, in drawing order
    int barParts = 0;           // of the last bar, when the last sprite was one of its: 1 shadow, 2 track, 3 fill
    Piece track;                // the last bar's track
    bool hostDrewHealth = false;  // the host's HUD routine ran before any bar
    bool inRun = false, runHasBox = false;
    size_t namePlate = SIZE_MAX, ammoPlate = SIZE_MAX;
    bool noticeColour = false;  // the last text colour set is the notice's
    for (const sim::Call& c : frame.calls) {
        if (c.fn == sim::Fn::SetTextColour) {
            noticeColour = c.I(0) == kNoticeColour[0] && c.I(1) == kNoticeColour[1] && c.I(2) == kNoticeColour[2];
            continue;
        }
        if (c.fn == sim::Fn::BeginSprites) {
            inRun = true;
            runHasBox = false;
        } else if (c.fn == sim::Fn::EndSprites) {
            inRun = false;
        } else if (c.fn == sim::Fn::HandDraw) {
            pieces.push_back(RectPiece(Piece::Kind::GamePiece, GameHandRect(frame), unit, "game hand icon",
                                       CalloutKeys(SettingPiece::GameHand) + "=1 hides it"));
        } else if (c.fn == sim::Fn::SwapperDraw) {
            pieces.push_back(RectPiece(Piece::Kind::GamePiece, GameSwapperRect(frame), unit, "game weapon swapper",
                                       CalloutKeys(SettingPiece::GameSwapper) + "=1 hides it"));
        } else if (c.fn == sim::Fn::HudDraw) {
            if (bars.empty()) hostDrewHealth = true;
        } else if (c.fn == sim::Fn::DrawSprite && c.args[8] == 0) {
            // A bar's piece covers its shadow, track and fill. After a track, a black sprite
            // outside it is the next bar's shadow (an empty bar has no fill); any other is
            // the fill, a black one too.
            const Piece part = SpritePiece(c, unit, "", "", "");
            if (barParts == 1 && IsTrackColour(c)) {
                track = part;
                Cover(pieces[bars.back()], part);
                barParts = 2;
            } else if (barParts == 2 && !(IsShadowColour(c) && !Within(part, track))) {
                Cover(pieces[bars.back()], part);
                barParts = 3;
            } else if (IsShadowColour(c)) {
                bars.push_back(pieces.size());
                pieces.push_back(SpritePiece(c, unit, "bar", "", ""));
                barParts = 1;
            } else {
                pieces.push_back(SpritePiece(c, unit, "untextured sprite", "", ""));
                barParts = 0;
            }
            continue;
        } else if (c.fn == sim::Fn::DrawSprite) {
            const auto named = frame.textureNames.find(c.args[8]);
            const std::string texture = named == frame.textureNames.end() ? "" : named->second;
            if (!inRun) {
                pieces.push_back(
                    SpritePiece(c, unit, "stance icon", texture, Chosen(frame.stanceKey, CalloutKeys(SettingPiece::StanceIcon))));
            } else if (texture == kBoxTexture) {
                runHasBox = true;
                pieces.push_back(SpritePiece(c, unit, "weapon box", texture, boxKeys));
            } else if (texture == kNamePlateTexture) {
                namePlate = pieces.size();
                pieces.push_back(SpritePiece(c, unit, "name plate", texture,
                                             Chosen(frame.weaponNameKey, CalloutKeys(SettingPiece::NamePlate))));
            } else if (texture == kAmmoPlateTexture) {
                ammoPlate = pieces.size();
                pieces.push_back(
                    SpritePiece(c, unit, "ammo plate", texture, CalloutKeys(SettingPiece::AmmoPlate)));
            } else if (runHasBox) {
                pieces.push_back(SpritePiece(c, unit, "weapon icon", texture,
                                             Chosen(frame.weaponIconKey.empty() ? "[Icons]" : frame.weaponIconKey,
                                                    CalloutKeys(SettingPiece::WeaponIcon))));
            } else {
                pieces.push_back(SpritePiece(c, unit, "game weapon sprite", texture, CalloutKeys(SettingPiece::GameWeaponSprite) + "=1 replaces it"));
            }
        } else if (c.fn == sim::Fn::PrintText) {
            Piece p;
            p.kind = Piece::Kind::Text;
            p.detail = c.text;
            p.labelled = false;
            p.x = c.F(1);
            p.y = c.F(2);
            p.w = HostTextWidth(font, c.text, c.F(3), frame.width, frame.height);
            p.h = c.F(3) * kTextHeightPerScale;
            const float cx = p.x + p.w * 0.5f, cy = p.y + p.h * 0.5f;
            p.name = namePlate != SIZE_MAX && Contains(pieces[namePlate], cx, cy)   ? "weapon name"
                     : ammoPlate != SIZE_MAX && Contains(pieces[ammoPlate], cx, cy) ? "ammunition text"
                                                                                      : "text";
            // The notice is printed in its own colour, which no setting changes, and gets a
            // callout of its own, which does not repeat its text.
            if (noticeColour) {
                p.name = "notice";
                p.detail.clear();
                p.keys = CalloutKeys(SettingPiece::Notice);
                p.labelled = true;
            }
            pieces.push_back(p);
        } else {
            continue;
        }
        barParts = 0;
    }
    // The health bar first, then the second meter: the plug-in's first bar is the second
    // meter when the host drew the health bar.
    for (size_t n = 0; n < bars.size(); ++n) {
        Piece& bar = pieces[bars[n]];
        const size_t drawn = n + (hostDrewHealth ? 1 : 0);
        if (drawn == 0) {
            bar.name = "health bar";
            bar.keys = CalloutKeys(SettingPiece::HealthBar);
            bar.colours = CalloutKeys(SettingPiece::HealthColours);
        } else if (drawn == 1) {
            bar.name = "second meter";
            bar.keys = CalloutKeys(SettingPiece::SecondMeter);
            bar.colours = CalloutKeys(SettingPiece::SecondColours);
        }
    }
    return pieces;
}

Box PieceBox(const Piece& piece, int width, int height) {
    Box b;
    if (!Finite(piece) || width <= 0 || height <= 0) return b;
    PixelSpan(piece.x * width, (piece.x + piece.w) * width, width, b.x0, b.x1);
    PixelSpan(piece.y * height, (piece.y + piece.h) * height, height, b.y0, b.y1);
    if (b.Empty()) b = Box{};
    return b;
}

std::string OffScreenReport(const std::vector<Piece>& pieces, int width, int height) {
    // Two lists: what has no size to draw at all, and what lies (partly) off the screen.
    struct Group {
        const char* what;
        std::string list;
        int count = 0;
    } notDrawn{"not drawn", "", 0}, offScreen{"off-screen", "", 0};
    for (const Piece& p : pieces) {
        if (p.kind == Piece::Kind::Guide) continue;
        const char* why = nullptr;
        const bool sized = Finite(p) && p.w > 0.0f && p.h > 0.0f;
        if (!Finite(p)) why = "not a number";
        else if (p.w == 0.0f || p.h == 0.0f) why = "size 0";
        else if (!sized) why = "size below 0";
        else if (PieceBox(p, width, height).Empty()) why = "outside the screen";
        // A piece reaching to the screen's very edge is not cut: a little room for rounding.
        else if (p.x < -1e-4f || p.y < -1e-4f || p.x + p.w > 1.0001f || p.y + p.h > 1.0001f)
            why = "cut at the screen's edge";
        if (why == nullptr) continue;
        Group& group = sized ? offScreen : notDrawn;
        group.list += (group.count++ == 0 ? "" : ", ") + p.name + " (" + (p.detail.empty() ? "" : p.detail + ", ") +
                      why + ")";
    }
    std::string report;
    for (const Group* g : {&notDrawn, &offScreen}) {
        if (g->count == 0) continue;
        report += (report.empty() ? "" : "; ") + std::to_string(g->count) + (g->count == 1 ? " piece " : " pieces ") +
                  g->what + ": " + g->list;
    }
    return report;
}
