# Characters 2 to 6: each one's chopper (normal and rage on the shared rig), scenery, logs, portraits,
# skeletons and configuration. The rig's sizes and pivots are the first character's (chopper.py), so one
# skeleton binds every figure; the drawing style (one outline colour, flat fills with soft gradients) is its too.
import os, sys, json, math, random
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import *
import chopper as CH, logs as LG, scenery as SC, skeletons as SK
dark = CH.dark
SW = 6
HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, '..')


def mixc(c, w, f):
    return LG.mix(c, w, f)


# ---------------------------------------------------------------- figures
# Each character gives its palette per mode and a drawer for the parts that make it itself (head, torso, tool);
# arms, hands and legs are drawn from the palette with the character's sleeve/glove/boot style.

def sleeve(p, id):
    kind = p.get('cloth', 'plain')
    c, hi = p['shirt'], p['shirtHi']
    if kind == 'check':
        return (f'<pattern id="{id}" width="40" height="40" patternUnits="userSpaceOnUse"><rect width="40" height="40" fill="{c}"/>'
                f'<rect width="20" height="20" fill="{hi}" opacity="0.55"/><rect x="20" y="20" width="20" height="20" fill="{dark(c,0.7)}" opacity="0.35"/></pattern>')
    if kind == 'mail':
        return (f'<pattern id="{id}" width="16" height="14" patternUnits="userSpaceOnUse"><rect width="16" height="14" fill="{c}"/>'
                f'<circle cx="8" cy="7" r="5" fill="none" stroke="{dark(c,0.6)}" stroke-width="2"/><circle cx="0" cy="0" r="5" fill="none" stroke="{dark(c,0.6)}" stroke-width="2"/>'
                f'<circle cx="16" cy="0" r="5" fill="none" stroke="{dark(c,0.6)}" stroke-width="2"/></pattern>')
    if kind == 'knit':
        return (f'<pattern id="{id}" width="20" height="16" patternUnits="userSpaceOnUse"><rect width="20" height="16" fill="{c}"/>'
                f'<path d="M2,2 l8,10 l8,-10" stroke="{hi}" stroke-width="3" fill="none"/></pattern>')
    if kind == 'silk':
        return (f'<pattern id="{id}" width="60" height="60" patternUnits="userSpaceOnUse"><rect width="60" height="60" fill="{c}"/>'
                f'<path d="M10,30 q10,-14 20,0 q10,14 20,0" stroke="{hi}" stroke-width="3" fill="none" opacity="0.6"/></pattern>')
    return f'<pattern id="{id}" width="40" height="40" patternUnits="userSpaceOnUse"><rect width="40" height="40" fill="{c}"/></pattern>'


def upper_arm(p, mode):
    if p.get('stick'):
        return svg(80, 160, twig(40, 6, 40, 154, p))
    b = (f'<rect x="10" y="6" width="60" height="146" rx="30" fill="url(#pl)" stroke="{OUT}" stroke-width="{SW}"/>'
         f'<path d="M52,20 v116" stroke="#000" stroke-width="14" opacity="0.15" stroke-linecap="round"/>')
    if p.get('pauldron'):
        b += (f'<path d="M4,40 Q4,2 40,2 Q76,2 76,40 Q40,56 4,40 Z" fill="{p["metal"]}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
              f'<path d="M16,22 Q40,10 64,22" stroke="{p["metalHi"]}" stroke-width="5" fill="none"/>')
    return svg(80, 160, b, sleeve(p, 'pl'))


def twig(x0, y0, x1, y1, p):
    return (f'<path d="M{x0},{y0} Q{x0+12},{(y0+y1)/2} {x1},{y1}" stroke="{OUT}" stroke-width="22" fill="none" stroke-linecap="round"/>'
            f'<path d="M{x0},{y0} Q{x0+12},{(y0+y1)/2} {x1},{y1}" stroke="{p["wood"]}" stroke-width="12" fill="none" stroke-linecap="round"/>'
            f'<path d="M{x0+8},{(y0+y1)/2} l18,-16" stroke="{OUT}" stroke-width="12" stroke-linecap="round"/>'
            f'<path d="M{x0+8},{(y0+y1)/2} l18,-16" stroke="{p["wood"]}" stroke-width="5" stroke-linecap="round"/>')


def lower_arm(p, mode):
    if p.get('stick'):
        return svg(74, 150, twig(37, 4, 36, 146, p))
    d = lin('ar', [(0, p['arm']), (1, dark(p['arm'], 0.85))], 0, 0, 1, 0) + sleeve(p, 'pl')
    b = f'<rect x="12" y="30" width="50" height="114" rx="25" fill="url(#ar)" stroke="{OUT}" stroke-width="{SW}"/>'
    if p.get('metal') and p['arm'] == p['metal']:
        b += f'<path d="M22,60 h30 M22,100 h30" stroke="{p["metalHi"]}" stroke-width="4"/><path d="M46,40 v96" stroke="#fff" stroke-width="5" opacity="0.35"/>'
    b += (f'<rect x="6" y="6" width="62" height="40" rx="16" fill="url(#pl)" stroke="{OUT}" stroke-width="{SW}"/>'
          f'<path d="M10,32 h54" stroke="{p["shirtHi"]}" stroke-width="4" opacity="0.8"/>')
    return svg(74, 150, b, d)


def hand(p, mode):
    g = p['glove']
    d = rad('hs', [(0, mixc(g, '#ffffff', 0.2)), (1, dark(g, 0.85))], cx=0.4, cy=0.35, r=0.7)
    b = (f'<path d="M14,22 Q12,6 40,8 Q68,6 66,24 L68,56 Q66,74 40,74 Q12,74 12,54 Z" fill="url(#hs)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
         f'<path d="M24,44 h32 M24,56 h32" stroke="{OUT}" stroke-width="3.5" stroke-linecap="round" opacity="0.7"/>'
         f'<path d="M12,30 q-8,10 2,20" stroke="{OUT}" stroke-width="4" fill="{dark(g,0.9)}"/>')
    if p.get('cuff'):
        b += f'<rect x="10" y="4" width="60" height="16" rx="6" fill="{p["cuff"]}" stroke="{OUT}" stroke-width="4"/>'
    return svg(80, 80, b, d)


def leg(p, mode):
    c = p['pants']
    d = lin('jn', [(0, mixc(c, '#ffffff', 0.18)), (0.6, c), (1, dark(c, 0.8))], 0, 0, 1, 0)
    if p.get('snow'):
        b = (f'<path d="M16,8 Q55,-4 94,8 Q102,120 92,196 Q104,236 92,262 Q55,282 18,262 Q6,236 18,196 Q8,120 16,8 Z" fill="url(#jn)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
             f'<path d="M22,196 Q55,210 88,196" stroke="{dark(c,0.85)}" stroke-width="4" fill="none"/>'
             f'<ellipse cx="40" cy="80" rx="10" ry="30" fill="#ffffff" opacity="0.6"/>')
        return svg(110, 280, b, d)
    b = f'<path d="M18,8 L92,8 L88,220 L22,220 Z" fill="url(#jn)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
    if p.get('greave'):
        b += (f'<path d="M22,110 L88,110 L86,214 L24,214 Z" fill="{p["metal"]}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>'
              f'<ellipse cx="55" cy="112" rx="26" ry="18" fill="{p["metalHi"]}" stroke="{OUT}" stroke-width="5"/><path d="M44,130 v76" stroke="#fff" stroke-width="5" opacity="0.4"/>')
    elif p.get('stripe'):
        b += f'<path d="M55,14 v196" stroke="{p["stripe"]}" stroke-width="8" opacity="0.8"/>'
    else:
        b += f'<path d="M55,14 v196" stroke="#f2c14e" stroke-width="2.5" stroke-dasharray="8 6" opacity="0.7"/>'
    boot = p['boot']
    b += (f'<path d="M14,214 Q14,204 30,204 L80,204 Q90,204 92,214 L104,250 Q106,272 84,272 L20,272 Q8,272 10,254 Z" fill="{boot}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
          f'<path d="M16,262 h84" stroke="{dark(boot,0.6)}" stroke-width="8"/><path d="M34,214 h30" stroke="#ffffff" stroke-width="4" opacity="0.3" stroke-linecap="round"/>')
    if p.get('spur'):
        b += f'<circle cx="12" cy="252" r="9" fill="#f2c14e" stroke="{OUT}" stroke-width="3"/><path d="M24,160 q30,16 62,0" stroke="{dark(boot,0.7)}" stroke-width="5" fill="none"/>'
    if p.get('boottop'):
        b = b.replace('L22,220 Z', 'L22,220 Z') + (f'<path d="M16,150 L94,150 L92,210 L18,210 Z" fill="{boot}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
                                                   f'<path d="M30,170 q25,14 50,0" stroke="{p["boottop"]}" stroke-width="4" fill="none"/>')
    return svg(110, 280, b, d)


def eyes(p, mode, y=106, gap=26, fierce_col=None):
    if mode == 'normal':
        return (f'<ellipse cx="{100-gap}" cy="{y}" rx="8" ry="10" fill="{p["eye"]}"/><ellipse cx="{100+gap}" cy="{y}" rx="8" ry="10" fill="{p["eye"]}"/>'
                f'<circle cx="{103-gap}" cy="{y-4}" r="3" fill="#fff"/><circle cx="{103+gap}" cy="{y-4}" r="3" fill="#fff"/>')
    return (f'<circle cx="{100-gap}" cy="{y+2}" r="22" fill="url(#eg)"/><circle cx="{100+gap}" cy="{y+2}" r="22" fill="url(#eg)"/>'
            f'<path d="M{90-gap},{y-2} L{112-gap},{y+4} L{92-gap},{y+8} Z" fill="#fff8c8" stroke="{OUT}" stroke-width="3"/>'
            f'<path d="M{110+gap},{y-2} L{88+gap},{y+4} L{108+gap},{y+8} Z" fill="#fff8c8" stroke="{OUT}" stroke-width="3"/>'
            f'<path d="M{82-gap},{y-22} L{118-gap},{y-6} M{118+gap},{y-22} L{82+gap},{y-6}" stroke="{OUT}" stroke-width="10" stroke-linecap="round"/>')


def glow_defs(p):
    return rad('eg', [(0, '#ffffff'), (0.4, p['eye']), (1, p.get('glow', '#ff7a00'), 0)])


def face(p, cx=100, cy=118, rx=70, ry=76):
    return (f'<ellipse cx="32" cy="122" rx="16" ry="20" fill="{p["shade"]}" stroke="{OUT}" stroke-width="{SW}"/>'
            f'<ellipse cx="168" cy="122" rx="16" ry="20" fill="{p["shade"]}" stroke="{OUT}" stroke-width="{SW}"/>'
            f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="url(#sk)" stroke="{OUT}" stroke-width="{SW}"/>')


def skin_defs(p):
    return rad('sk', [(0, p['skin']), (1, p['shade'])], cx=0.45, cy=0.4, r=0.6)


def mouth(p, mode, y=166):
    if mode == 'normal':
        return f'<path d="M82,{y} Q100,{y+16} 118,{y}" stroke="{OUT}" stroke-width="5" fill="#c8574a" stroke-linecap="round"/>'
    return (f'<path d="M78,{y} L122,{y} L118,{y+16} L82,{y+16} Z" fill="#fff4e6" stroke="{OUT}" stroke-width="4"/>'
            f'<path d="M89,{y} v16 M100,{y} v16 M111,{y} v16" stroke="{OUT}" stroke-width="2.5"/>')


def neck(p):
    return f'<rect x="78" y="190" width="44" height="40" rx="10" fill="{p["shade"]}" stroke="{OUT}" stroke-width="{SW}"/>'


def blush(p):
    return (f'<ellipse cx="58" cy="134" rx="12" ry="7" fill="#ff8a7a" opacity="0.5"/>'
            f'<ellipse cx="142" cy="134" rx="12" ry="7" fill="#ff8a7a" opacity="0.5"/>')


def nose(p, y=134):
    return f'<ellipse cx="100" cy="{y}" rx="12" ry="10" fill="{p["shade"]}" stroke="{OUT}" stroke-width="4"/>'


# --- Character2: the Lumber Lady of the garden
def lady_head(p, mode):
    d = skin_defs(p) + glow_defs(p) + lin('hr', [(0, p['hairHi']), (1, p['hair'])])
    b = [neck(p)]
    # the bun and its pins sit behind the head
    b.append(f'<circle cx="100" cy="30" r="30" fill="url(#hr)" stroke="{OUT}" stroke-width="{SW}"/>'
             f'<path d="M60,6 L142,48 M58,22 L146,32" stroke="{p["pin"]}" stroke-width="7" stroke-linecap="round"/>'
             f'<path d="M60,6 L142,48 M58,22 L146,32" stroke="{OUT}" stroke-width="1.5" opacity="0.6"/>'
             f'<circle cx="146" cy="32" r="8" fill="{p["accent"]}" stroke="{OUT}" stroke-width="3"/>')
    b.append(face(p))
    # the hair: parted fringe, long locks to the jaw
    b.append(f'<path d="M30,124 Q22,40 100,38 Q178,40 170,124 Q168,150 160,170 Q150,118 142,92 Q118,72 100,60 Q82,72 58,92 Q50,118 40,170 Q32,150 30,124 Z" fill="url(#hr)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
             f'<path d="M70,58 Q88,48 100,60" stroke="{p["hairHi"]}" stroke-width="5" fill="none" opacity="0.7"/>')
    if mode == 'normal':
        b.append(eyes(p, mode, 112, 28) + f'<path d="M60,94 q14,-8 26,0 M114,94 q14,-8 26,0" stroke="{p["hair"]}" stroke-width="5" fill="none" stroke-linecap="round"/>'
                 + f'<path d="M62,104 l-8,-4 M138,104 l8,-4" stroke="{OUT}" stroke-width="3"/>' + blush(p))
    else:
        b.append(eyes(p, mode, 112, 28))
        b.append(f'<path d="M30,60 q-14,-20 -4,-40 q6,16 16,18 M170,60 q14,-20 4,-40 q-6,16 -16,18" fill="{p["hair"]}" stroke="{OUT}" stroke-width="4"/>')
    b.append(f'<path d="M96,132 q4,6 8,0" stroke="{OUT}" stroke-width="4" fill="none" stroke-linecap="round"/>')
    b.append(mouth(p, mode, 160) if mode == 'rage' else f'<path d="M86,160 Q100,172 114,160 Q100,164 86,160 Z" fill="{p["lip"]}" stroke="{OUT}" stroke-width="4" stroke-linejoin="round"/>')
    return svg(200, 232, ''.join(b), d)


def lady_torso(p, mode):
    d = sleeve(p, 'pl') + lin('sh', [(0, '#000', 0), (1, '#000', 0.25)], 0, 0, 1, 0)
    b = [f'<path d="M26,40 Q30,14 70,10 L170,10 Q210,14 214,40 L206,250 Q120,262 34,250 Z" fill="url(#pl)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>',
         f'<path d="M150,12 L170,10 Q210,14 214,40 L206,250 Q180,255 160,256 Z" fill="url(#sh)"/>',
         # mandarin collar and the diagonal closing with frog buttons
         f'<path d="M84,4 L156,4 L156,26 Q120,36 84,26 Z" fill="{p["accent"]}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>',
         f'<path d="M120,30 Q150,60 176,80 L186,250" stroke="{p["accent"]}" stroke-width="10" fill="none"/>',
         f'<path d="M120,30 Q150,60 176,80 L186,250" stroke="{OUT}" stroke-width="2" fill="none" opacity="0.6"/>']
    for y in (70, 120, 170, 220):
        b.append(f'<path d="M{168+(y-70)*0.04:.0f},{y} h24" stroke="{p["gold"]}" stroke-width="6" stroke-linecap="round"/>'
                 f'<circle cx="{166+(y-70)*0.04:.0f}" cy="{y}" r="6" fill="{p["gold"]}" stroke="{OUT}" stroke-width="3"/>')
    b.append(f'<path d="M40,150 q20,-20 40,0 q-20,14 -40,0 Z M60,200 q16,-16 32,0 q-16,12 -32,0 Z" fill="{p["shirtHi"]}" stroke="{OUT}" stroke-width="3" opacity="0.85"/>')
    b.append(f'<path d="M32,236 Q120,250 208,236 L206,282 Q120,294 34,282 Z" fill="{p["sash"]}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
             f'<path d="M120,250 q-20,30 -12,60 M124,250 q20,30 8,60" stroke="{p["sash"]}" stroke-width="14" fill="none"/>'
             f'<path d="M38,284 Q120,296 202,284 L200,298 L40,298 Z" fill="{p["pants"]}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>')
    return svg(240, 300, ''.join(b), d)


# --- Character3: the Knight of the courtyard
def knight_head(p, mode):
    d = lin('hm', [(0, p['metalHi']), (0.5, p['metal']), (1, dark(p['metal'], 0.7))], 0, 0, 1, 0) + glow_defs(p) + skin_defs(p)
    b = [f'<rect x="74" y="186" width="52" height="44" rx="8" fill="url(#hm)" stroke="{OUT}" stroke-width="{SW}"/>']
    # the plume rises from the crest
    b.append(f'<path d="M100,40 Q90,0 130,-2 Q180,4 196,60 Q170,34 150,40 Q176,60 178,96 Q150,58 120,56 Z" fill="{p["plume"]}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round" transform="translate(0,8)"/>')
    b.append(f'<path d="M30,120 Q28,34 100,30 Q172,34 170,120 L166,190 Q100,212 34,190 Z" fill="url(#hm)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>')
    b.append(f'<path d="M100,32 L100,196" stroke="{dark(p["metal"],0.6)}" stroke-width="8"/><path d="M100,32 L100,196" stroke="{p["metalHi"]}" stroke-width="3"/>')
    # the visor slit and the breaths
    slit_fill = '#1d1410' if mode == 'normal' else '#3a0a04'
    b.append(f'<path d="M42,100 Q100,88 158,100 L156,124 Q100,114 44,124 Z" fill="{slit_fill}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>')
    if mode == 'normal':
        b.append(f'<ellipse cx="74" cy="108" rx="7" ry="6" fill="#ffffff" opacity="0.9"/><ellipse cx="126" cy="108" rx="7" ry="6" fill="#ffffff" opacity="0.9"/>')
    else:
        b.append(f'<ellipse cx="74" cy="108" rx="26" ry="14" fill="url(#eg)"/><ellipse cx="126" cy="108" rx="26" ry="14" fill="url(#eg)"/>'
                 f'<path d="M60,108 h26 M114,108 h26" stroke="#fff8c8" stroke-width="5" stroke-linecap="round"/>')
    for y in (146, 162, 178):
        b.append(f'<path d="M66,{y} h20 M114,{y} h20" stroke="{OUT}" stroke-width="5" stroke-linecap="round"/>')
    b.append(f'<path d="M48,60 Q70,42 92,40" stroke="#ffffff" stroke-width="7" fill="none" opacity="0.55" stroke-linecap="round"/>')
    for (x, y) in ((44, 150), (156, 150), (60, 182), (140, 182)):
        b.append(f'<circle cx="{x}" cy="{y}" r="5" fill="{p["metalHi"]}" stroke="{OUT}" stroke-width="3"/>')
    return svg(200, 232, ''.join(b), d)


def knight_torso(p, mode):
    d = lin('hm', [(0, p['metalHi']), (0.5, p['metal']), (1, dark(p['metal'], 0.7))], 0, 0, 1, 0) + sleeve(p, 'pl')
    b = [f'<path d="M26,40 Q30,14 70,10 L170,10 Q210,14 214,40 L206,250 Q120,262 34,250 Z" fill="url(#pl)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>',
         f'<path d="M40,24 Q120,4 200,24 L194,150 Q120,176 46,150 Z" fill="url(#hm)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>',
         f'<path d="M66,40 Q80,90 72,140" stroke="#ffffff" stroke-width="8" opacity="0.45" fill="none" stroke-linecap="round"/>',
         # the tabard with its emblem
         f'<path d="M70,80 L170,80 L176,276 L120,300 L64,276 Z" fill="{p["tabard"]}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>',
         f'<path d="M70,80 L120,80 L120,300 L64,276 Z" fill="{p["tabardHi"]}" opacity="0.5"/>',
         f'<path d="M120,110 L150,124 Q150,180 120,200 Q90,180 90,124 Z" fill="{p["gold"]}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>',
         f'<path d="M120,128 v52 M104,148 h32" stroke="{p["tabard"]}" stroke-width="9" stroke-linecap="round"/>',
         f'<path d="M40,236 Q120,248 200,236 L198,262 Q120,274 42,262 Z" fill="#4a2c17" stroke="{OUT}" stroke-width="5"/>',
         f'<rect x="102" y="238" width="36" height="26" rx="5" fill="{p["gold"]}" stroke="{OUT}" stroke-width="4"/>']
    if mode == 'rage':
        b.append(f'<path d="M60,40 l20,40 l-10,20 M180,40 l-14,36" stroke="#ff7a2a" stroke-width="5" fill="none" opacity="0.8"/>')
    return svg(240, 300, ''.join(b), d)


# --- Character4: the Snowman of the field
def snowman_head(p, mode):
    d = rad('sk', [(0, '#ffffff'), (0.7, p['skin']), (1, p['shade'])], cx=0.4, cy=0.35, r=0.7) + glow_defs(p)
    b = [f'<ellipse cx="100" cy="150" rx="84" ry="78" fill="url(#sk)" stroke="{OUT}" stroke-width="{SW}"/>']
    # the top hat
    b.append(f'<rect x="44" y="10" width="112" height="76" rx="8" fill="{p["hat"]}" stroke="{OUT}" stroke-width="{SW}"/>'
             f'<rect x="44" y="58" width="112" height="18" fill="{p["accent"]}" stroke="{OUT}" stroke-width="4"/>'
             f'<rect x="16" y="78" width="168" height="20" rx="10" fill="{p["hat"]}" stroke="{OUT}" stroke-width="{SW}"/>'
             f'<path d="M58,22 v30" stroke="#ffffff" stroke-width="6" opacity="0.25" stroke-linecap="round"/>'
             f'<path d="M130,60 l10,-14 l6,16 Z" fill="#7fae43" stroke="{OUT}" stroke-width="3"/>')
    if mode == 'normal':
        b.append(f'<circle cx="72" cy="134" r="11" fill="#1d1a1e"/><circle cx="128" cy="134" r="11" fill="#1d1a1e"/>'
                 f'<circle cx="75" cy="130" r="3.5" fill="#fff"/><circle cx="131" cy="130" r="3.5" fill="#fff"/>')
        for i in range(5):
            a = math.pi * (0.2 + 0.15 * i)
            b.append(f'<circle cx="{100-44*math.cos(a):.1f}" cy="{170+22*math.sin(a):.1f}" r="5.5" fill="#1d1a1e"/>')
        b.append(f'<ellipse cx="56" cy="160" rx="12" ry="7" fill="#ff9aa8" opacity="0.5"/><ellipse cx="144" cy="160" rx="12" ry="7" fill="#ff9aa8" opacity="0.5"/>')
    else:
        b.append(eyes(p, mode, 132, 28))
        b.append(f'<path d="M70,184 Q100,168 130,184" stroke="#1d1a1e" stroke-width="9" fill="none" stroke-linecap="round"/>')
        b.append(f'<path d="M18,120 l-12,-10 M182,120 l12,-10 M28,104 l-8,-14 M172,104 l8,-14" stroke="#bfe8ff" stroke-width="5" stroke-linecap="round"/>')
    # the carrot nose points toward the log
    b.append(f'<path d="M100,146 L170,160 L100,166 Z" fill="#f28a1f" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>'
             f'<path d="M120,152 l2,8 M140,156 l2,6" stroke="{OUT}" stroke-width="3"/>')
    return svg(200, 232, ''.join(b), d)


def snowman_torso(p, mode):
    d = rad('sb', [(0, '#ffffff'), (0.7, p['skin']), (1, p['shade'])], cx=0.4, cy=0.35, r=0.7) + sleeve(p, 'pl')
    b = [f'<ellipse cx="120" cy="160" rx="106" ry="130" fill="url(#sb)" stroke="{OUT}" stroke-width="{SW}"/>',
         f'<path d="M40,120 Q50,60 100,40" stroke="#ffffff" stroke-width="12" opacity="0.7" fill="none" stroke-linecap="round"/>']
    for y in (100, 160, 220):
        b.append(f'<circle cx="124" cy="{y}" r="12" fill="#1d1a1e"/><circle cx="120" cy="{y-4}" r="4" fill="#4a4650"/>')
    # the knitted scarf and its hanging end
    b.append(f'<path d="M30,30 Q120,70 210,30 L212,62 Q120,100 28,62 Z" fill="url(#pl)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
             f'<path d="M60,60 L48,170 L86,172 L88,70 Z" fill="url(#pl)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
             f'<path d="M50,170 v16 M60,170 v18 M70,171 v16 M80,171 v18" stroke="{p["shirt"]}" stroke-width="5" stroke-linecap="round"/>')
    if mode == 'rage':
        b.append(f'<path d="M200,120 q-16,30 -4,60 M170,250 q-10,-20 4,-40" stroke="#9fd8ff" stroke-width="5" fill="none"/>')
    return svg(240, 300, ''.join(b), d)


# --- Character5: the Cowgirl of the ranch
def cowgirl_head(p, mode):
    d = skin_defs(p) + glow_defs(p) + lin('hr', [(0, p['hairHi']), (1, p['hair'])]) + lin('ht', [(0, p['hatHi']), (1, p['hat'])])
    b = [neck(p)]
    # braids behind the shoulders
    b.append(f'<path d="M40,130 Q20,190 36,228 M160,130 Q180,190 164,228" stroke="{OUT}" stroke-width="28" fill="none" stroke-linecap="round"/>'
             f'<path d="M40,130 Q20,190 36,228 M160,130 Q180,190 164,228" stroke="{p["hair"]}" stroke-width="18" fill="none" stroke-linecap="round" stroke-dasharray="14 4"/>'
             f'<circle cx="36" cy="222" r="7" fill="{p["accent"]}" stroke="{OUT}" stroke-width="3"/><circle cx="164" cy="222" r="7" fill="{p["accent"]}" stroke="{OUT}" stroke-width="3"/>')
    b.append(face(p))
    b.append(f'<path d="M34,100 Q60,70 100,76 Q140,70 166,100 Q140,88 100,92 Q60,88 34,100 Z" fill="url(#hr)" stroke="{OUT}" stroke-width="4"/>')
    b.append(eyes(p, mode, 114, 28))
    if mode == 'normal':
        b.append(blush(p) + ''.join(f'<circle cx="{x}" cy="{y}" r="2.5" fill="{p["shade"]}"/>' for x, y in ((52, 132), (60, 138), (66, 130), (134, 130), (140, 138), (148, 132))))
    b.append(nose(p, 140))
    b.append(mouth(p, mode, 164))
    # the wide-brimmed hat
    b.append(f'<path d="M0,74 Q100,100 200,74 Q190,96 100,104 Q10,96 0,74 Z" fill="url(#ht)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
             f'<path d="M46,82 Q40,20 74,18 Q100,30 126,18 Q160,20 154,82 Q100,96 46,82 Z" fill="url(#ht)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
             f'<path d="M48,70 Q100,84 152,70 L153,82 Q100,96 47,82 Z" fill="{p["band"]}" stroke="{OUT}" stroke-width="4"/>'
             f'<path d="M96,70 l6,-10 l6,10 l-6,10 Z" fill="{p["gold"]}" stroke="{OUT}" stroke-width="2.5" transform="translate(0,8)"/>')
    if mode == 'rage':
        b.append(f'<path d="M30,70 q-8,-24 8,-36 q-2,14 10,16 M170,70 q8,-24 -8,-36 q2,14 -10,16" fill="#ffb43c" stroke="{OUT}" stroke-width="3"/>')
    return svg(200, 232, ''.join(b), d)


def cowgirl_torso(p, mode):
    d = sleeve(p, 'pl') + lin('sh', [(0, '#000', 0), (1, '#000', 0.25)], 0, 0, 1, 0)
    b = [f'<path d="M26,40 Q30,14 70,10 L170,10 Q210,14 214,40 L206,250 Q120,262 34,250 Z" fill="url(#pl)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>',
         f'<path d="M92,10 L120,44 L148,10 Z" fill="{p["skin"]}"/>',
         # the bandana
         f'<path d="M78,8 Q120,28 162,8 L120,76 Z" fill="{p["accent"]}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>'
         f'<circle cx="110" cy="30" r="3" fill="#fff"/><circle cx="130" cy="28" r="3" fill="#fff"/><circle cx="120" cy="50" r="3" fill="#fff"/>',
         # the fringed vest
         f'<path d="M30,40 Q34,16 76,12 L98,70 L92,230 L36,236 Z" fill="{p["vest"]}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>',
         f'<path d="M210,40 Q206,16 164,12 L142,70 L148,230 L204,236 Z" fill="{dark(p["vest"],0.9)}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>']
    for x in range(40, 92, 8):
        b.append(f'<path d="M{x},232 l-2,18" stroke="{p["vest"]}" stroke-width="5" stroke-linecap="round"/>')
    for x in range(150, 204, 8):
        b.append(f'<path d="M{x},232 l2,18" stroke="{dark(p["vest"],0.9)}" stroke-width="5" stroke-linecap="round"/>')
    b.append(f'<path d="M150,110 l12,-10 l12,10 l-4,16 h-16 Z" fill="{p["gold"]}" stroke="{OUT}" stroke-width="4" stroke-linejoin="round"/>')
    b.append(f'<path d="M32,244 Q120,256 208,244 L206,278 Q120,290 34,278 Z" fill="#5a3520" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
             f'<ellipse cx="120" cy="264" rx="30" ry="18" fill="{p["gold"]}" stroke="{OUT}" stroke-width="4"/><ellipse cx="120" cy="264" rx="16" ry="8" fill="none" stroke="#8a5a1f" stroke-width="3"/>'
             f'<path d="M38,282 Q120,294 202,282 L200,298 L40,298 Z" fill="{p["pants"]}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>')
    return svg(240, 300, ''.join(b), d)


# --- Character6: the Shadow Lord of the moor
def shadow_head(p, mode):
    d = lin('hd', [(0, p['hatHi']), (1, p['hat'])]) + glow_defs(p) + rad('vd', [(0, '#2a1838'), (1, '#0c0610')])
    b = [f'<rect x="76" y="186" width="48" height="44" rx="8" fill="{p["hat"]}" stroke="{OUT}" stroke-width="{SW}"/>']
    # the spiked crown over a deep hood; the face is only its eyes
    b.append(f'<path d="M40,64 L52,8 L72,48 L100,0 L128,48 L148,8 L160,64 Z" fill="{p["metal"]}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>'
             f'<circle cx="100" cy="40" r="8" fill="{p["eye"]}" stroke="{OUT}" stroke-width="3"/>')
    b.append(f'<path d="M18,210 Q10,60 100,44 Q190,60 182,210 Q100,230 18,210 Z" fill="url(#hd)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>')
    b.append(f'<path d="M44,190 Q40,84 100,74 Q160,84 156,190 Q100,206 44,190 Z" fill="url(#vd)" stroke="{OUT}" stroke-width="4"/>')
    b.append(f'<path d="M30,120 Q40,70 80,56" stroke="{p["hatHi"]}" stroke-width="6" fill="none" opacity="0.6" stroke-linecap="round"/>')
    if mode == 'normal':
        d += rad('ey', [(0, '#ffffff'), (0.35, p['eye']), (1, p['eye'], 0)])
        b.append(f'<ellipse cx="76" cy="122" rx="22" ry="14" fill="url(#ey)"/><ellipse cx="124" cy="122" rx="22" ry="14" fill="url(#ey)"/>'
                 f'<path d="M64,118 L88,126 M136,118 L112,126" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>')
    else:
        b.append(f'<circle cx="76" cy="122" r="28" fill="url(#eg)"/><circle cx="124" cy="122" r="28" fill="url(#eg)"/>'
                 f'<path d="M60,114 L90,128 M140,114 L110,128" stroke="#fff8c8" stroke-width="6" stroke-linecap="round"/>'
                 f'<path d="M80,166 L120,166 L114,180 L86,180 Z" fill="{p["eye"]}" opacity="0.8"/>')
    return svg(200, 232, ''.join(b), d)


def shadow_torso(p, mode):
    d = lin('hm', [(0, p['metalHi']), (0.5, p['metal']), (1, dark(p['metal'], 0.6))], 0, 0, 1, 0) + sleeve(p, 'pl')
    b = [f'<path d="M10,36 Q30,4 80,8 L160,8 Q210,4 230,36 L222,296 Q120,284 18,296 Z" fill="{p["cloak"]}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>',
         f'<path d="M40,24 Q120,4 200,24 L194,240 Q120,262 46,240 Z" fill="url(#hm)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>',
         f'<path d="M120,30 L120,240" stroke="{OUT}" stroke-width="4" opacity="0.6"/>',
         f'<path d="M60,60 Q120,90 180,60 M60,120 Q120,150 180,120 M60,180 Q120,210 180,180" stroke="{dark(p["metal"],0.5)}" stroke-width="6" fill="none"/>',
         f'<path d="M120,92 l14,22 l-14,22 l-14,-22 Z" fill="{p["eye"]}" stroke="{OUT}" stroke-width="4"/>',
         f'<path d="M80,150 l6,12 l-6,12 M160,150 l-6,12 l6,12" stroke="{p["eye"]}" stroke-width="4" fill="none" opacity="0.8"/>',
         f'<path d="M36,244 Q120,262 204,244 L202,272 Q120,288 38,272 Z" fill="#2a1d2e" stroke="{OUT}" stroke-width="5"/>',
         f'<circle cx="120" cy="260" r="14" fill="{p["metalHi"]}" stroke="{OUT}" stroke-width="4"/>',
         f'<path d="M20,20 Q4,30 8,60 M220,20 Q236,30 232,60" stroke="{p["metal"]}" stroke-width="14" stroke-linecap="round"/>']
    return svg(240, 300, ''.join(b), d)


# --- tools: every edge meets the first axe's striking point, so the swing's strike lands on the log
def tool(p, mode, kind):
    d = (lin('hd', [(0, p['handle'][0]), (0.5, p['handle'][1]), (1, dark(p['handle'][1], 0.75))], 0, 0, 1, 0)
         + lin('st', [(0, p['steel'][0]), (1, p['steel'][1])], 0, 0, 1, 1))
    b = []
    if mode == 'rage':
        d += rad('gl', [(0, '#ffffff', 0.9), (0.5, p['rageGlow'], 0.55), (1, p['rageGlow'], 0)])
        b.append('<ellipse cx="100" cy="86" rx="76" ry="88" fill="url(#gl)"/>')
    b.append(f'<rect x="62" y="40" width="26" height="392" rx="13" fill="url(#hd)" stroke="{OUT}" stroke-width="{SW}"/>')
    wrap = p.get('wrap', '#3b2a22')
    b.append(f'<rect x="58" y="346" width="34" height="70" rx="10" fill="{wrap}" stroke="{OUT}" stroke-width="4"/><path d="M60,360 h30 M60,376 h30 M60,392 h30" stroke="{dark(wrap,0.7)}" stroke-width="3"/>')
    b.append('<g transform="translate(75,90) scale(1.3) translate(-75,-90)">')
    e = p['edge']
    if kind == 'dao':      # a crescent blade with a red tassel
        b.append(f'<path d="M50,50 L90,46 Q122,40 132,14 Q160,58 150,100 Q140,136 118,152 Q112,124 90,120 L50,116 Q44,84 50,50 Z" fill="url(#st)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
                 f'<path d="M136,22 Q156,60 148,98 Q140,130 120,146" stroke="{e}" stroke-width="5" fill="none" stroke-linecap="round"/>'
                 f'<circle cx="104" cy="82" r="14" fill="none" stroke="{p["gold"]}" stroke-width="5"/>'
                 f'<path d="M54,116 q-10,30 -4,56 M60,116 q-4,30 6,52 M48,114 q-18,26 -16,50" stroke="{p["accent"]}" stroke-width="6" fill="none" stroke-linecap="round"/>'
                 f'<rect x="48" y="104" width="20" height="16" rx="4" fill="{p["gold"]}" stroke="{OUT}" stroke-width="3"/>')
    elif kind == 'battle':  # double-bitted, the back bit smaller, a spike on top
        b.append(f'<path d="M75,4 L84,40 L66,40 Z" fill="url(#st)" stroke="{OUT}" stroke-width="4" stroke-linejoin="round"/>'
                 f'<path d="M60,54 Q34,44 18,30 Q6,70 18,112 Q34,98 60,96 Z" fill="url(#st)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
                 f'<path d="M88,46 Q120,44 130,24 Q156,60 150,98 Q144,132 126,150 Q116,124 88,110 Z" fill="url(#st)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
                 f'<path d="M134,32 Q152,64 146,98 Q140,128 128,144" stroke="{e}" stroke-width="5" fill="none" stroke-linecap="round"/>'
                 f'<rect x="56" y="40" width="38" height="74" rx="8" fill="{dark(p["steel"][1],0.85)}" stroke="{OUT}" stroke-width="4"/>'
                 f'<path d="M75,50 v54" stroke="{p["gold"]}" stroke-width="6"/>')
    elif kind == 'ice':     # a blade of clear ice frozen onto the haft
        b.append(f'<path d="M52,44 L92,40 Q118,40 130,22 Q154,60 148,98 Q142,132 124,150 Q112,126 92,124 L52,120 Q40,82 52,44 Z" fill="url(#st)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round" opacity="0.95"/>'
                 f'<path d="M96,50 L120,70 L104,96 L126,118 M70,60 L88,80" stroke="#ffffff" stroke-width="4" fill="none" opacity="0.8"/>'
                 f'<path d="M134,30 Q150,64 144,98 Q138,128 126,144" stroke="{e}" stroke-width="5" fill="none" stroke-linecap="round"/>'
                 f'<path d="M52,120 l6,18 l6,-14 l6,20 l6,-22" fill="#dff4ff" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
                 f'<rect x="52" y="56" width="40" height="52" rx="10" fill="#ffffff" stroke="{OUT}" stroke-width="4"/>')
    elif kind == 'ranch':   # a broad hatchet with a hammer poll and a painted cheek
        b.append(f'<path d="M52,44 L92,40 Q120,44 128,26 Q150,60 146,96 Q142,130 124,150 Q114,126 92,124 L52,120 Z" fill="url(#st)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
                 f'<path d="M96,42 Q104,80 96,124 L92,124 L92,40 Z" fill="{p["accent"]}" stroke="{OUT}" stroke-width="3"/>'
                 f'<path d="M132,34 Q148,64 144,96 Q140,126 126,144" stroke="{e}" stroke-width="5" fill="none" stroke-linecap="round"/>'
                 f'<rect x="30" y="58" width="30" height="48" rx="6" fill="{dark(p["steel"][1],0.8)}" stroke="{OUT}" stroke-width="4"/>'
                 f'<path d="M112,70 l5,10 l10,2 l-8,7 l2,10 l-9,-5 l-9,5 l2,-10 l-8,-7 l10,-2 Z" fill="{p["gold"]}" stroke="{OUT}" stroke-width="2"/>')
    else:                   # 'dread': a hooked black blade with a crystal edge
        b.append(f'<path d="M50,40 L92,40 Q118,30 124,6 Q160,50 152,96 Q148,126 134,150 L126,136 Q112,126 92,124 L50,122 Q38,82 50,40 Z" fill="url(#st)" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"/>'
                 f'<path d="M128,14 Q156,56 148,96 Q144,124 132,142" stroke="{e}" stroke-width="6" fill="none" stroke-linecap="round"/>'
                 f'<path d="M50,40 L30,20 L40,60 Z M50,122 L30,142 L42,104 Z" fill="url(#st)" stroke="{OUT}" stroke-width="4" stroke-linejoin="round"/>'
                 f'<path d="M86,82 l10,-16 l10,16 l-10,16 Z" fill="{e}" stroke="{OUT}" stroke-width="3"/>')
    if mode == 'rage':
        b.append(f'<path d="M118,24 q-6,-14 6,-22 q-2,12 10,12 q4,-10 12,-8 q-8,12 2,24 Z" fill="{p["rageGlow"]}" stroke="{OUT}" stroke-width="3"/>')
    b.append('</g>')
    return svg(190, 480, '<g transform="translate(0,34)">' + ''.join(b) + '</g>', d)


def write_chopper(ch):
    atlas = ch['key'] + '_chopper'
    regions = {}
    for mode in ('normal', 'rage'):
        p = ch['pal'][mode]
        back = {k: (dark(v, 0.8) if isinstance(v, str) and v.startswith('#') else v) for k, v in p.items()}
        parts = {'head': (ch['head'], [0.5, 0.05]), 'torso': (ch['torso'], [0.5, 0.06]),
                 'upper_arm': (upper_arm, [0.5, 0.92]), 'lower_arm': (lower_arm, [0.5, 0.9]),
                 'hand': (hand, [0.5, 0.88]), 'leg': (leg, [0.5, 0.95]),
                 'axe': (lambda p, m: tool(p, m, ch['tool']), [0.39, 0.14])}
        for name, (fn, pivot) in parts.items():
            if name in ('upper_arm', 'lower_arm', 'hand', 'leg'):
                for side, pal in (('back', back), ('front', p)):
                    write(atlas, f'{mode}_{name}_{side}', fn(pal, mode)); regions[f'{mode}_{name}_{side}'] = {"pivot": pivot}
            else:
                write(atlas, f'{mode}_{name}', fn(p, mode)); regions[f'{mode}_{name}'] = {"pivot": pivot}
    manifest(atlas, 2048, regions)


# ---------------------------------------------------------------- scenery
W, H = 1080, 1920


def hills(y0, amp, step, seed, fill, stroke=None):
    return SC.ridge(y0, amp, step, seed, fill, stroke)


def blob_bush(x, y, r, fill):
    return (f'<path d="M{x-r},{y} q{r*0.2},{-r*0.9} {r*0.7},{-r*0.6} q{r*0.3},{-r*0.7} {r*0.8},{-r*0.1} q{r*0.5},{-r*0.2} {r*0.5},{r*0.7} Z" '
            f'fill="{fill}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>')


def bamboo(x, base, h, col, seed):
    rnd = random.Random(seed); b = []
    for i in range(3):
        xx = x + (i - 1) * 34 + rnd.uniform(-6, 6); hh = h * rnd.uniform(0.8, 1.0); lean = rnd.uniform(-20, 20)
        b.append(f'<path d="M{xx:.0f},{base} Q{xx+lean/2:.0f},{base-hh/2:.0f} {xx+lean:.0f},{base-hh:.0f}" stroke="{OUT}" stroke-width="24" fill="none" stroke-linecap="round"/>'
                 f'<path d="M{xx:.0f},{base} Q{xx+lean/2:.0f},{base-hh/2:.0f} {xx+lean:.0f},{base-hh:.0f}" stroke="{col}" stroke-width="14" fill="none" stroke-linecap="round"/>')
        for k in range(1, 8):
            t = k / 8; yy = base - hh * t; xx2 = xx + lean * t * t
            b.append(f'<path d="M{xx2-9:.0f},{yy:.0f} h18" stroke="{OUT}" stroke-width="4"/>')
            if k % 2 == 0:
                s = 1 if (k + i) % 4 else -1
                b.append(f'<path d="M{xx2:.0f},{yy:.0f} q{s*40},-20 {s*90},-6 q{-s*44},18 {-s*90},6 Z" fill="{dark(col,0.8)}" stroke="{OUT}" stroke-width="3.5" stroke-linejoin="round"/>')
    return ''.join(b)


def blossom_tree(x, base, s, trunk, bloom, seed):
    rnd = random.Random(seed)
    b = [f'<path d="M{x-14*s},{base} Q{x-6*s},{base-120*s} {x-40*s},{base-200*s} M{x+10*s},{base} Q{x+20*s},{base-140*s} {x+70*s},{base-190*s}" stroke="{OUT}" stroke-width="{30*s:.0f}" fill="none" stroke-linecap="round"/>'
         f'<path d="M{x-14*s},{base} Q{x-6*s},{base-120*s} {x-40*s},{base-200*s} M{x+10*s},{base} Q{x+20*s},{base-140*s} {x+70*s},{base-190*s}" stroke="{trunk}" stroke-width="{20*s:.0f}" fill="none" stroke-linecap="round"/>']
    for i in range(9):
        cx = x + rnd.uniform(-130, 140) * s; cy = base - rnd.uniform(180, 300) * s; r = rnd.uniform(50, 80) * s
        b.append(f'<circle cx="{cx:.0f}" cy="{cy:.0f}" r="{r:.0f}" fill="{bloom}" stroke="{OUT}" stroke-width="5"/>')
    for i in range(24):
        cx = x + rnd.uniform(-150, 160) * s; cy = base - rnd.uniform(160, 320) * s
        b.append(f'<circle cx="{cx:.0f}" cy="{cy:.0f}" r="{rnd.uniform(5,10)*s:.1f}" fill="#ffffff" opacity="0.7"/>')
    return ''.join(b)


def pagoda(x, base, s, roof, wall):
    b = []
    for t in range(4):
        w = (150 - t * 26) * s; y = base - t * 70 * s
        b.append(f'<rect x="{x-w*0.35:.0f}" y="{y-50*s:.0f}" width="{w*0.7:.0f}" height="{50*s:.0f}" fill="{wall}" stroke="{OUT}" stroke-width="4"/>'
                 f'<path d="M{x-w*0.7:.0f},{y-44*s:.0f} Q{x-w*0.3:.0f},{y-56*s:.0f} {x:.0f},{y-76*s:.0f} Q{x+w*0.3:.0f},{y-56*s:.0f} {x+w*0.7:.0f},{y-44*s:.0f} Q{x:.0f},{y-54*s:.0f} {x-w*0.7:.0f},{y-44*s:.0f} Z" fill="{roof}" stroke="{OUT}" stroke-width="4" stroke-linejoin="round"/>')
    b.append(f'<path d="M{x},{base-3*70*s-72*s:.0f} v-40" stroke="{OUT}" stroke-width="6"/>')
    return ''.join(b)


def tower(x, base, w, h, wall, roof, flag):
    b = [f'<rect x="{x-w/2:.0f}" y="{base-h:.0f}" width="{w:.0f}" height="{h:.0f}" fill="{wall}" stroke="{OUT}" stroke-width="5"/>']
    for k in range(4):
        b.append(f'<rect x="{x-w/2+k*w/4+4:.0f}" y="{base-h-24:.0f}" width="{w/4-8:.0f}" height="26" fill="{wall}" stroke="{OUT}" stroke-width="5"/>')
    b.append(f'<path d="M{x-w/2-10:.0f},{base-h-24:.0f} L{x:.0f},{base-h-24-w*0.9:.0f} L{x+w/2+10:.0f},{base-h-24:.0f} Z" fill="{roof}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>'
             f'<path d="M{x:.0f},{base-h-24-w*0.9:.0f} v-60" stroke="{OUT}" stroke-width="5"/>'
             f'<path d="M{x:.0f},{base-h-84-w*0.9:.0f} l54,14 l-54,14 Z" fill="{flag}" stroke="{OUT}" stroke-width="4" stroke-linejoin="round"/>'
             f'<rect x="{x-12:.0f}" y="{base-h*0.7:.0f}" width="24" height="40" rx="12" fill="#2a1d1a" stroke="{OUT}" stroke-width="4"/>')
    return ''.join(b)


def wall(y, h, col, hi):
    b = [f'<rect x="{-EDGE}" y="{y}" width="{W+2*EDGE}" height="{h}" fill="{col}" stroke="{OUT}" stroke-width="5"/>']
    for x in range(0, W, 90):
        b.append(f'<rect x="{x+8}" y="{y-36}" width="56" height="40" fill="{col}" stroke="{OUT}" stroke-width="5"/>')
    for r in range(int(h / 40)):
        off = 0 if r % 2 else 45
        for x in range(-45 + off, W, 90):
            b.append(f'<rect x="{x}" y="{y+r*40+4}" width="86" height="36" rx="6" fill="{hi}" opacity="0.35"/>')
    return ''.join(b)


def cactus(x, base, h, col, seed):
    rnd = random.Random(seed); w = h * 0.16
    ax = rnd.uniform(0.35, 0.55)
    b = [f'<path d="M{x-w/2:.0f},{base} L{x-w/2:.0f},{base-h+w/2:.0f} A{w/2:.0f},{w/2:.0f} 0 0 1 {x+w/2:.0f},{base-h+w/2:.0f} L{x+w/2:.0f},{base} Z" fill="{col}" stroke="{OUT}" stroke-width="5"/>',
         f'<path d="M{x-w/2:.0f},{base-h*ax:.0f} h{-w*0.9:.0f} v{-h*0.28:.0f} a{w*0.35:.0f},{w*0.35:.0f} 0 0 1 {w*0.7:.0f},0 v{h*0.16:.0f} h{w*0.2:.0f}" fill="{col}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>',
         f'<path d="M{x+w/2:.0f},{base-h*(ax+0.15):.0f} h{w*0.8:.0f} v{-h*0.2:.0f} a{w*0.35:.0f},{w*0.35:.0f} 0 0 0 {-w*0.7:.0f},0 v{h*0.08:.0f} h{-w*0.1:.0f}" fill="{col}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>',
         f'<path d="M{x-w*0.15:.0f},{base-h+w:.0f} V{base-6}" stroke="{dark(col,0.75)}" stroke-width="4"/><path d="M{x+w*0.2:.0f},{base-h+w:.0f} V{base-6}" stroke="#ffffff" stroke-width="4" opacity="0.3"/>']
    return ''.join(b)


def mesa(x0, x1, top, base, col, band):
    return (f'<path d="M{x0},{base} L{x0+40},{top+30} L{x0+70},{top} L{x1-60},{top} L{x1-30},{top+40} L{x1},{base} Z" fill="{col}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>'
            f'<path d="M{x0+30},{top+60} L{x1-20},{top+60} M{x0+20},{top+110} L{x1-14},{top+110}" stroke="{band}" stroke-width="12" opacity="0.5"/>')


def dead_tree(x, base, h, col, seed):
    rnd = random.Random(seed)
    b = []

    def branch(x0, y0, a, l, wd, depth):
        x1 = x0 + l * math.cos(a); y1 = y0 - l * math.sin(a)
        b.append(f'<path d="M{x0:.0f},{y0:.0f} L{x1:.0f},{y1:.0f}" stroke="{OUT}" stroke-width="{wd+8:.0f}" stroke-linecap="round"/>')
        b.append(f'<path d="M{x0:.0f},{y0:.0f} L{x1:.0f},{y1:.0f}" stroke="{col}" stroke-width="{wd:.0f}" stroke-linecap="round"/>')
        if depth:
            for s in (-1, 1):
                branch(x1, y1, a + s * rnd.uniform(0.3, 0.6), l * rnd.uniform(0.6, 0.75), wd * 0.62, depth - 1)
    branch(x, base, math.pi / 2 + rnd.uniform(-0.08, 0.08), h * 0.38, h * 0.07, 4)
    return ''.join(b)


def snow_fir(x, base, h, w, col, dk, seed):
    t = SC.pine(x, base, h, w, col, dk, True, seed)
    rnd = random.Random(seed); caps = []
    for k in range(4):
        ty = base - h * 0.15 - k * h * 0.2; tw = w * (1 - k * 0.2)
        caps.append(f'<path d="M{x-tw/2:.1f},{ty:.1f} Q{x-tw*0.25:.1f},{ty-h*0.05:.1f} {x:.1f},{ty-h*0.02:.1f} Q{x+tw*0.25:.1f},{ty-h*0.06:.1f} {x+tw/2:.1f},{ty:.1f} Q{x:.1f},{ty+h*0.03:.1f} {x-tw/2:.1f},{ty:.1f} Z" fill="#ffffff" stroke="{OUT}" stroke-width="3"/>')
    caps.append(f'<path d="M{x-w*0.12:.1f},{base-h*0.15-3*h*0.2-h*0.3:.1f} Q{x:.1f},{base-h*0.98:.1f} {x+w*0.12:.1f},{base-h*0.15-3*h*0.2-h*0.3:.1f} Z" fill="#ffffff"/>')
    return t + ''.join(caps)


def stars(n, seed, y1, col='#fff8e0'):
    rnd = random.Random(seed)
    return ''.join(f'<circle cx="{rnd.uniform(0,W):.0f}" cy="{rnd.uniform(0,y1):.0f}" r="{rnd.uniform(1.5,4):.1f}" fill="{col}" opacity="{rnd.uniform(0.5,1):.2f}"/>' for _ in range(n))


def clearing(col1, col2, edge, speck, seed):
    d = lin('path', [(0, col1), (1, col2)])
    rnd = random.Random(seed)
    b = [f'<path d="M0,1470 Q270,1440 540,1452 Q810,1440 1080,1470 L1080,1720 Q540,1760 0,1720 Z" fill="url(#path)"/>',
         f'<path d="M0,1470 Q270,1440 540,1452 Q810,1440 1080,1470" fill="none" stroke="{edge}" stroke-width="5" opacity="0.6"/>']
    for i in range(22):
        b.append(f'<ellipse cx="{rnd.uniform(30,1050):.0f}" cy="{rnd.uniform(1490,1700):.0f}" rx="{rnd.uniform(6,16):.0f}" ry="{rnd.uniform(3,6):.0f}" fill="{speck}" opacity="0.55"/>')
    return d, ''.join(b)


def background(ch, sun=True):
    s = ch['scene']; k = ch['key']
    sky = lin('sky', s['sky']) + rad('sun', [(0, s['sun'][0]), (0.25, s['sun'][1], 0.9), (1, s['sun'][1], 0)])
    cd, cb = clearing(*s['clearing'], seed=5)
    defs = sky + cd + lin('mead', [(0, s['meadow'][0]), (1, s['meadow'][1])])
    b = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>']
    if s.get('stars'):
        b.append(stars(90, 3, 1000))
    if sun:
        b.append(f'<circle cx="{s["sunAt"][0]}" cy="{s["sunAt"][1]}" r="330" fill="url(#sun)"/><circle cx="{s["sunAt"][0]}" cy="{s["sunAt"][1]}" r="{s.get("sunR",92)}" fill="{s["sun"][0]}"/>')
    if k == 'shadowlord' and sun:
        b.append(f'<circle cx="{s["sunAt"][0]+40}" cy="{s["sunAt"][1]-20}" r="{s["sunR"]-12}" fill="#c9c2dc" opacity="0.35"/>'
                 f'<circle cx="{s["sunAt"][0]-30}" cy="{s["sunAt"][1]+30}" r="16" fill="#cfc7b0" opacity="0.6"/>')
    r = s['ridges']
    if k == 'lady':
        # karst peaks in the mist
        rnd = random.Random(4)
        for i, (col, y, hh) in enumerate(((r[0], 1150, 380), (r[1], 1200, 300))):
            for j in range(6):
                x = rnd.uniform(-40, 1120); w = rnd.uniform(110, 180); h2 = hh * rnd.uniform(0.6, 1.0)
                b.append(f'<path d="M{x-w:.0f},{y+80} Q{x-w*0.6:.0f},{y-h2*0.9:.0f} {x:.0f},{y-h2:.0f} Q{x+w*0.6:.0f},{y-h2*0.9:.0f} {x+w:.0f},{y+80} Z" fill="{col}"/>')
            b.append(f'<rect x="0" y="{y-30}" width="{W}" height="70" fill="#ffffff" opacity="0.35"/>')
        b.append(pagoda(820, 1230, 0.9, '#8c3a3a', '#d9b27c'))
        b.append(hills(1240, 60, 80, 4, r[2]))
    elif k == 'knight':
        b.append(hills(1080, 140, 260, 1, r[0]))
        b.append(tower(260, 1250, 150, 360, '#b9b1a4', '#5a6ea8', '#d83a34'))
        b.append(tower(840, 1250, 170, 420, '#b9b1a4', '#5a6ea8', '#f2c14e'))
        b.append(tower(560, 1220, 110, 240, '#a59c8f', '#8c3a3a', '#3a6ad8'))
        b.append(wall(1210, 110, '#a8a094', '#d6cfc2'))
    elif k == 'snowman':
        b.append(hills(1080, 160, 260, 1, r[0], '#9ab4cf'))
        b.append(hills(1150, 100, 200, 2, r[1], '#9ab4cf'))
        rnd = random.Random(9)
        for i in range(16):
            x = rnd.uniform(40, 1040); sz = rnd.uniform(60, 110)
            b.append(SC.pine(x, 1250 + rnd.uniform(-10, 15), sz, sz * 0.55, '#5f8f86', '#486f6a', False, i))
        b.append(hills(1240, 50, 90, 4, r[2], '#9ab4cf'))
    elif k == 'cowgirl':
        b.append(mesa(-40, 380, 930, 1300, r[0], r[1]))
        b.append(mesa(620, 1120, 1010, 1300, r[1], r[0]))
        b.append(hills(1230, 40, 160, 4, r[2]))
        # the ranch: a barn, a fence and a windmill
        b.append(f'<path d="M560,1250 L560,1150 L620,1110 L680,1150 L680,1250 Z" fill="#b5412f" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>'
                 f'<path d="M600,1250 v-50 h40 v50 M600,1200 l40,50 M640,1200 l-40,50" stroke="#f4ecd8" stroke-width="5" fill="none"/>'
                 f'<path d="M760,1250 L778,1080 L796,1250 M766,1190 h24 M770,1140 h16" stroke="{OUT}" stroke-width="6" fill="none"/>'
                 + ''.join(f'<path d="M778,1080 l{60*math.cos(a):.0f},{60*math.sin(a):.0f}" stroke="#e8dcc2" stroke-width="12" stroke-linecap="round"/>' for a in [i * math.pi / 4 for i in range(8)])
                 + f'<circle cx="778" cy="1080" r="10" fill="#5a3520" stroke="{OUT}" stroke-width="4"/>'
                 + ''.join(f'<path d="M{x},1262 v-40" stroke="#7d5230" stroke-width="8"/>' for x in range(300, 1000, 60))
                 + '<path d="M300,1236 H1000 M300,1250 H1000" stroke="#7d5230" stroke-width="6"/>')
    else:
        b.append(hills(1060, 180, 260, 1, r[0]))
        # the ruined keep on the hill
        b.append(f'<path d="M700,1120 L700,880 L730,860 L730,900 L760,900 L760,850 L790,870 L790,1120 Z" fill="{r[1]}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>'
                 f'<rect x="736" y="940" width="16" height="30" rx="8" fill="#ffd86a"/><rect x="720" y="1010" width="14" height="26" rx="7" fill="#ffd86a" opacity="0.7"/>')
        b.append(hills(1140, 110, 190, 2, r[1]))
        b.append(hills(1220, 60, 90, 3, r[2]))
        for (x, hh, sd) in ((140, 300, 1), (420, 220, 2), (960, 260, 3)):
            b.append(dead_tree(x, 1240, hh, '#2a2230', sd))
        b.append('<rect x="0" y="1160" width="1080" height="120" fill="#b6a7d8" opacity="0.18"/>')
    b.append(f'<rect x="0" y="1290" width="{W}" height="{H-1290}" fill="url(#mead)"/>')
    b.append(hills(1290, 26, 120, 5, s['meadow'][0], dark(s['meadow'][1], 0.8)))
    b.append(cb)
    # framing pieces at the sides keep the centre open for the action
    for item in s['frame']:
        b.append(item)
    for (x, y, rr) in ((170, 1450, 70), (300, 1440, 50), (800, 1445, 56), (930, 1452, 74)):
        b.append(blob_bush(x, y, rr, s['bush']))
    rnd = random.Random(12)
    for i in range(26):
        x = rnd.uniform(20, 1060); y = rnd.uniform(1330, 1440)
        b.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{rnd.uniform(4,7):.1f}" fill="{rnd.choice(s["flowers"])}" stroke="{dark(s["bush"],0.8)}" stroke-width="1.5"/>')
    return svg(W, H, ''.join(b), defs) if sun else (''.join(b), defs)


def foreground(ch):
    s = ch['scene']; fg = s['fg']
    d = lin('fg', [(0, fg[0]), (0.5, fg[1]), (1, fg[2])])
    rnd = random.Random(21)
    x = 0; top = f'M{-EDGE},520 L{-EDGE},90 L0,90'
    while x < W:
        nx = x + rnd.uniform(26, 46)
        if s.get('smoothTop'):
            top += f' Q{(x+nx)/2:.0f},{60+rnd.uniform(-12,12):.0f} {nx:.0f},{80+rnd.uniform(-8,8):.0f}'
        else:
            top += f' Q{x+8:.0f},{60-rnd.uniform(10,50):.0f} {(x+nx)/2:.0f},{40+rnd.uniform(-20,10):.0f} Q{nx-6:.0f},{70:.0f} {nx:.0f},{90+rnd.uniform(-10,10):.0f}'
        x = nx
    top += f' L{x+EDGE:.0f},520 Z'
    b = [f'<path d="{top}" fill="url(#fg)" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>']
    for i in range(40):
        x = rnd.uniform(10, 1070); y = rnd.uniform(130, 500)
        b.append(f'<path d="M{x:.0f},{y:.0f} q-6,-22 -2,-34 M{x:.0f},{y:.0f} q6,-20 12,-28" stroke="{fg[3]}" stroke-width="4" fill="none" stroke-linecap="round" opacity="0.6"/>')
    b.append(s['fgProps'])
    for (x, y, r) in ((60, 300, 40), (1010, 320, 46), (560, 420, 34)):
        b.append(f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r*0.7:.0f}" fill="{s["stone"]}" stroke="{OUT}" stroke-width="5"/><ellipse cx="{x-r*0.3:.0f}" cy="{y-r*0.25:.0f}" rx="{r*0.35:.0f}" ry="{r*0.2:.0f}" fill="{mixc(s["stone"],"#ffffff",0.4)}"/>')
    return svg(W, 520, ''.join(b), d)


def ground(ch):
    s = ch['scene']; rnd = random.Random(31); b = []
    for i in range(70):
        x = rnd.uniform(0, 1080); h = rnd.uniform(60, 150) * s.get('tuft', 1); c = rnd.choice(s['blades'])
        lean = rnd.uniform(-30, 30)
        b.append(f'<path d="M{x-10:.0f},180 Q{x-4+lean*0.3:.0f},{180-h*0.6:.0f} {x+lean:.0f},{180-h:.0f} Q{x+6+lean*0.3:.0f},{180-h*0.5:.0f} {x+12:.0f},180 Z" fill="{c}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>')
    for (x, c) in zip((150, 420, 700, 930), s['flowers']):
        b.append(f'<path d="M{x},180 q-4,-60 4,-100" stroke="{dark(s["blades"][0],0.7)}" stroke-width="4" fill="none"/><circle cx="{x+4}" cy="78" r="12" fill="{c}" stroke="{OUT}" stroke-width="3"/><circle cx="{x+4}" cy="78" r="5" fill="#f29b38"/>')
    return svg(1080, 180, ''.join(b))


def cloud(w, h, col, seed, swirl=False):
    t = SC.cloud(w, h, seed).replace("'#ffffff'", col[0])
    t = t.replace('stop-color="#ffffff"', f'stop-color="{col[0]}"').replace('stop-color="#e4eef6"', f'stop-color="{col[1]}"').replace('#cddbe8', col[2])
    if swirl:
        sw = (f'<path d="M{w*0.3:.0f},{h*0.62:.0f} a{h*0.12:.0f},{h*0.12:.0f} 0 1 1 {h*0.2:.0f},0 M{w*0.55:.0f},{h*0.5:.0f} a{h*0.14:.0f},{h*0.14:.0f} 0 1 0 {h*0.24:.0f},0" '
              f'stroke="{col[2]}" stroke-width="6" fill="none" stroke-linecap="round"/>')
        t = t.replace('\n</svg>', sw + '\n</svg>')
    return t


def bird(up, kind, col):
    body, wing, beak = col
    if kind == 'bat':
        w1 = f'M40,34 Q26,{10 if up else 48} 4,{16 if up else 46} L12,{28 if up else 40} L18,{24 if up else 44} L26,{32 if up else 42} Z'
        w2 = f'M50,34 Q64,{10 if up else 48} 86,{16 if up else 46} L78,{28 if up else 40} L72,{24 if up else 44} L64,{32 if up else 42} Z'
        b = (f'<path d="{w1}" fill="{wing}" stroke="{OUT}" stroke-width="3.5" stroke-linejoin="round"/><path d="{w2}" fill="{wing}" stroke="{OUT}" stroke-width="3.5" stroke-linejoin="round"/>'
             f'<ellipse cx="45" cy="37" rx="10" ry="10" fill="{body}" stroke="{OUT}" stroke-width="3.5"/><path d="M38,30 l2,-8 l4,6 M52,30 l-2,-8 l-4,6" fill="{body}" stroke="{OUT}" stroke-width="2.5"/>'
             f'<circle cx="41" cy="36" r="2" fill="{beak}"/><circle cx="49" cy="36" r="2" fill="{beak}"/>')
        return svg(90, 60, b)
    t = SC.bird(up).replace('#5a4a6a', wing).replace('#6d5c80', body).replace('#f29b38', beak)
    if kind == 'crane':
        t = t.replace('\n</svg>', f'<path d="M57,36 q12,-4 16,-14" stroke="{OUT}" stroke-width="7" fill="none" stroke-linecap="round"/><path d="M57,36 q12,-4 16,-14" stroke="{body}" stroke-width="3.5" fill="none" stroke-linecap="round"/><circle cx="73" cy="22" r="4" fill="#d8342a" stroke="{OUT}" stroke-width="2"/><path d="M32,40 l-20,6" stroke="{OUT}" stroke-width="3"/>\n</svg>')
    return t


def sway_piece(ch):
    k = ch['key']
    if k == 'lady':
        return svg(400, 1000, bamboo(200, 996, 900, '#7fb24a', 5))
    if k == 'knight':
        # a tall cypress by the wall
        return svg(400, 1000, f'<rect x="184" y="860" width="32" height="136" fill="#6e4426" stroke="{OUT}" stroke-width="5"/>'
                   f'<path d="M200,40 Q290,300 290,620 Q290,880 200,890 Q110,880 110,620 Q110,300 200,40 Z" fill="#3f7a44" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>'
                   f'<path d="M210,120 Q270,340 266,620 Q262,840 214,870 Q250,600 210,120 Z" fill="#2c5a33" opacity="0.7"/>'
                   f'<path d="M150,300 q30,20 60,0 M140,480 q40,24 80,0 M136,680 q50,24 100,0" stroke="#2c5a33" stroke-width="6" fill="none"/>')
    if k == 'snowman':
        return svg(400, 1000, snow_fir(200, 996, 860, 380, '#3f7a6a', '#28584c', 12))
    if k == 'cowgirl':
        return svg(400, 1000, cactus(200, 996, 820, '#6aa04a', 7))
    return svg(400, 1000, dead_tree(200, 996, 900, '#3a2e40', 8))


def leaf(ch):
    c = ch['scene']['leaf']
    return svg(40, 30, f'<path d="M4,15 Q14,0 36,8 Q28,28 4,15 Z" fill="{c}" stroke="{OUT}" stroke-width="2.5"/><path d="M6,15 Q20,12 34,9" stroke="{dark(c,0.7)}" stroke-width="2" fill="none"/>')


def write_scenery(ch):
    A = ch['key'] + '_scenery'; s = ch['scene']
    write(A, 'background', background(ch))
    write(A, 'sun_cover', sun_cover(W, H, *background(ch, False), *s['sunAt'])[0])
    write(A, 'foreground', foreground(ch))
    write(A, 'ground_grass', ground(ch))
    write(A, 'cloud_big', cloud(420, 200, s['cloud'], 1, s.get('swirl', False)))
    write(A, 'cloud_small', cloud(260, 130, s['cloud'], 2, s.get('swirl', False)))
    write(A, 'bird_up', bird(True, s['bird'], s['birdCol'])); write(A, 'bird_down', bird(False, s['bird'], s['birdCol']))
    write(A, 'treetop_sway', sway_piece(ch))
    write(A, 'leaf', leaf(ch))
    manifest(A, 2048, {"foreground": {"pivot": [0.5, 1.0]}, "ground_grass": {"pivot": [0.5, 0.0]}, "treetop_sway": {"pivot": [0.5, 0.0]}})


# ---------------------------------------------------------------- logs
def write_logs(ch):
    A = ch['key'] + '_logs'
    LG.KINDS = ch['woods']
    for i in LG.KINDS:
        defs, body = LG.full_log(i)
        if LG.KINDS[i]['extra'] == 'snow':
            body += (f'<path d="M26,18 Q60,2 120,10 Q200,0 280,8 Q340,2 368,18 L368,26 Q200,34 26,28 Z" fill="#ffffff" stroke="{OUT}" stroke-width="3"/>')
        if LG.KINDS[i]['extra'] == 'nodes':
            body += ''.join(f'<path d="M{x},18 v104" stroke="{OUT}" stroke-width="5"/><path d="M{x+4},18 v104" stroke="#ffffff" stroke-width="3" opacity="0.4"/>' for x in (90, 190, 290))
        for s in range(4):
            write(A, f'log{i}_seg{s}', svg(100, LG.H, body, defs, vb=f'{s*100} 0 100 {LG.H}'))
        write(A, f'log{i}_cut', LG.cut_face(i))
        write(A, f'log{i}_whole', svg(LG.W, LG.H, body, defs))
    shapes = ['M4,10 L30,3 L44,8 L28,14 Z', 'M3,8 L22,2 L36,6 L40,12 L18,13 Z', 'M2,6 L16,1 L26,7 L12,12 Z', 'M5,9 L20,4 L48,6 L24,13 Z']
    for n, d in enumerate(shapes, 1):
        k = LG.KINDS[n]
        write(A, f'splinter{n}', svg(52, 16, f'<path d="{d}" fill="{k["grain"][0]}" stroke="{OUT}" stroke-width="2.5" stroke-linejoin="round"/><path d="{d}" fill="none" stroke="{k["bark"][1]}" stroke-width="1" transform="translate(2,1)" opacity="0.6"/>'))
    k = LG.KINDS[1]
    write(A, 'chip_bark', svg(30, 24, f'<path d="M3,12 Q6,2 16,3 Q28,5 27,14 Q22,22 10,21 Q2,19 3,12 Z" fill="{k["bark"][1]}" stroke="{OUT}" stroke-width="2.5"/><path d="M8,10 Q15,7 22,11" stroke="{k["groove"]}" stroke-width="2" fill="none"/>'))
    manifest(A, 1024, {})


# ---------------------------------------------------------------- portraits
def write_portraits(ch):
    n = ch['n']
    head = ch['head'](ch['pal']['normal'], 'normal')
    inner = head.replace('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="232"', '<svg x="34" y="20" width="188" height="218"', 1)
    bg = ch['portraitBg']
    for kind in ('active', 'dim'):
        d = rad('pb', [(0, bg[0]), (1, bg[1])])
        clip = '<clipPath id="pc"><circle cx="128" cy="128" r="116"/></clipPath>'
        body = f'<circle cx="128" cy="128" r="120" fill="url(#pb)" stroke="{OUT}" stroke-width="8"/><g clip-path="url(#pc)">{inner}</g>'
        if kind == 'dim':
            body += '<circle cx="128" cy="128" r="120" fill="#f3e6cc" opacity="0.45"/>'
        write('hud', f'portrait_c{n}' + ('_dim' if kind == 'dim' else ''), svg(256, 256, body, d + clip))
    # the unlock picture: the figure's head and tool on a burst, shown when the character comes free
    p = ch['pal']['normal']
    axe = tool(p, 'normal', ch['tool']).replace('<svg xmlns="http://www.w3.org/2000/svg" width="190" height="480"', '<svg x="262" y="40" width="114" height="288"', 1)
    hd = head.replace('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="232"', '<svg x="96" y="60" width="216" height="250"', 1)
    rays = ''.join(f'<path d="M200,200 L{200+260*math.cos(a):.0f},{200+260*math.sin(a):.0f} L{200+260*math.cos(a+0.2):.0f},{200+260*math.sin(a+0.2):.0f} Z" fill="{bg[0]}" opacity="0.8"/>' for a in [i * math.pi / 8 for i in range(16)])
    d = rad('ub', [(0, bg[0]), (1, bg[1])]) + '<clipPath id="uc"><circle cx="200" cy="200" r="186"/></clipPath>'
    body = (f'<circle cx="200" cy="200" r="190" fill="url(#ub)" stroke="{OUT}" stroke-width="10"/><g clip-path="url(#uc)">{rays}</g>'
            f'<g transform="rotate(18 320 190)">{axe}</g>{hd}')
    write('hud', f'unlock_c{n}', svg(400, 400, body, d))


# ---------------------------------------------------------------- skeletons and configuration
def write_skeletons(ch):
    k = ch['key']
    for mode in ('normal', 'rage'):
        SK.write(f'{k}_{mode}.json', SK.chopper(mode, k, k + '_chopper', ch['weight']))
    for rel, doc in SK.scenery(k + '_scenery', f'scenery/{k}').items():
        SK.write(rel, doc)


def write_config(ch):
    k = ch['key']
    src = json.load(open(os.path.join(CONTENT, 'data/characters/character1.json')))
    text = json.dumps(src)
    text = (text.replace('"logs_c1"', f'"{k}_logs"').replace('"chopper_c1"', f'"{k}_chopper"').replace('"scenery_c1"', f'"{k}_scenery"')
            .replace('skeletons/character1_', f'skeletons/{k}_').replace('skeletons/scenery/', f'skeletons/scenery/{k}/'))
    cfg = json.loads(text)
    cfg['character'] = f'Character{ch["n"]}'
    cfg['logStats']['character'] = f'Character{ch["n"]}'
    cfg['characterAxeOffset'] = 1.0
    cfg['backgroundTheme']['layers'][0]['wingPatch']['position'] = sun_cover(W, H, '', '', *ch['scene']['sunAt'])[1]
    with open(os.path.join(CONTENT, f'data/characters/{k}.json'), 'w') as f:
        json.dump(cfg, f, indent=2); f.write('\n')
    ui = os.path.join(CONTENT, f'data/ui/characters/character{ch["n"]}.json')
    u = json.load(open(ui))
    u['unlockSpirte'] = {"atlas": "hud", "region": f"unlock_c{ch['n']}"}
    u['activeIcon'] = {"atlas": "hud", "region": f"portrait_c{ch['n']}"}
    u['unlockedIcon'] = {"atlas": "hud", "region": f"portrait_c{ch['n']}_dim"}
    with open(ui, 'w') as f:
        f.write('{\n' + ',\n'.join(f'  {json.dumps(a)}: {json.dumps(b)}' for a, b in u.items()) + '\n}\n')


# ---------------------------------------------------------------- the characters
def pal(**k):
    base = dict(eye='#2b1a10', glow='#ff7a00', gold='#f2c14e', accent='#d8452f', edge='#ffffff', wrap='#3b2a22',
                handle=('#d9a066', '#b97d46'), steel=('#eef3f5', '#9aa9b1'), rageGlow='#ff8a1f', boot='#5a3520')
    base.update(k)
    return base


def rage_of(p, **k):
    r = dict(p)
    r.update(eye='#ffe45a', steel=('#fff0a0', '#ff5a1f'), edge='#fff7c2')
    r.update(k)
    return r


LADY = pal(skin='#f7d2b0', shade='#e4a988', hair='#1f1a24', hairHi='#4a3f58', pin='#e8c06a', accent='#d8342a', lip='#d8453a',
           shirt='#c8303a', shirtHi='#e8606a', cloth='silk', sash='#2f6d5a', pants='#2b2b3a', arm='#c8303a', glove='#f7d2b0',
           cuff='#2f6d5a', boot='#1f1a24', stripe='#d8342a', steel=('#f4f6f8', '#a3b0b8'), gold='#e8c06a')
KNIGHT = pal(skin='#f6c39a', shade='#e09f76', metal='#aab4bf', metalHi='#e4eaf0', plume='#d8342a', tabard='#2f55a8', tabardHi='#4a78d0',
             shirt='#8a929c', shirtHi='#c4ccd4', cloth='mail', pants='#6a6058', arm='#aab4bf', glove='#8a929c', boot='#7a848e',
             greave=True, pauldron=True, steel=('#f0f4f8', '#8090a0'), handle=('#8a5a30', '#6a4020'), wrap='#2f55a8')
SNOW = pal(skin='#eef6fc', shade='#b8cfe2', hat='#26232b', accent='#d8342a', shirt='#d8342a', shirtHi='#f07a5a', cloth='knit',
           pants='#e6f0f8', snow=True, stick=True, wood='#7d5230', glove='#d8342a', steel=('#f4fcff', '#8fd0f0'), edge='#ffffff',
           handle=('#a87848', '#7d5230'), wrap='#d8342a')
COWGIRL = pal(skin='#f2c29a', shade='#d99a70', hair='#f0c05a', hairHi='#f8dc8a', hat='#a8683a', hatHi='#c88a52', band='#5a3520',
              accent='#d8342a', shirt='#3a78b8', shirtHi='#f4ecd8', cloth='check', vest='#9a6232', pants='#4a6fa5', arm='#3a78b8',
              glove='#c8924e', boot='#8a4a2a', boottop='#f2c14e', spur=True, handle=('#e0b07a', '#b8844e'), wrap='#9a6232')
SHADOW = pal(skin='#3a2e40', shade='#241c2a', hat='#2a2032', hatHi='#4a3a5a', metal='#4a4658', metalHi='#7a7690', eye='#b86aff',
             glow='#7a2aff', cloak='#3a1a4a', shirt='#2a2032', shirtHi='#5a4a6a', pants='#2a2230', arm='#4a4658', glove='#3a3648',
             boot='#1e1a24', greave=True, pauldron=True, steel=('#6a6480', '#1e1a28'), edge='#d8a0ff', handle=('#4a3a4a', '#2a1e2a'),
             wrap='#5a2a6a', rageGlow='#b86aff', gold='#b86aff')

WOOD = lambda name, bark, groove, grain, ring, extra: dict(name=name, bark=bark, groove=groove, grain=grain, ring=ring, extra=extra)

CHARACTERS = [
    dict(n=2, key='lady', head=lady_head, torso=lady_torso, tool='dao', weight=0.9,
         pal={'normal': LADY, 'rage': rage_of(LADY, hair='#3a0a10', hairHi='#7a1a2a', shirt='#8e1420', shirtHi='#c8303a', arm='#8e1420', eye='#ffe45a')},
         portraitBg=('#ffe8ec', '#f2a8b8'),
         scene=dict(sky=[(0, '#f8c8a8'), (0.45, '#fce2c8'), (0.62, '#fff0d8'), (1, '#fff0d8')], sun=('#fff4e0', '#ffb88a'), sunAt=(300, 820),
                    ridges=['#c8b8d8', '#a8a8c8', '#8fb88a'], meadow=('#a6cf7a', '#7fae52'), clearing=('#e8dcc8', '#d2c4aa', '#b8a88a', '#c2b294'),
                    frame=[bamboo(80, 1420, 760, '#7fb24a', 1), blossom_tree(960, 1340, 1.0, '#6a3a2a', '#f6a8c0', 2), bamboo(220, 1340, 460, '#96c25a', 3)],
                    bush='#5e9a45', flowers=['#f6a8c0', '#ffffff', '#ffd35a', '#d8342a'], fg=('#7fb25a', '#5a9040', '#3a6a2a', '#2f5a22'),
                    fgProps=''.join(f'<ellipse cx="{x}" cy="{y}" rx="46" ry="16" fill="#4a9a6a" stroke="{OUT}" stroke-width="4"/><path d="M{x},{y} l40,-6" stroke="{OUT}" stroke-width="3"/>'
                                    f'<path d="M{x+10},{y-14} q-10,-26 4,-40 q14,14 4,40 Z" fill="#f6a8c0" stroke="{OUT}" stroke-width="3"/>' for x, y in ((200, 220), (820, 240), (480, 300)))
                    + f'<path d="M600,120 Q640,60 700,110 L720,200 L590,200 Z" fill="#9aa0a8" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/><path d="M620,130 q20,10 40,0 M630,160 q20,10 40,0" stroke="#6a7078" stroke-width="4" fill="none"/>',
                    stone='#b0aaa0', blades=['#7fb25a', '#96c25a', '#5e9a3c'], cloud=('#ffffff', '#ffe4ec', '#f2c4d0'), swirl=True,
                    bird='crane', birdCol=('#ffffff', '#f4f4f4', '#2b2b2b'), leaf='#f6a8c0'),
         woods={1: WOOD('bamboo', ('#b8d06a', '#8fb24a', '#5f8a30'), '#3f6a20', ('#f4f0c8', '#dcd49a'), '#a8a060', 'nodes'),
                2: WOOD('camphor', ('#a4703f', '#7d5230', '#5a3820'), '#4a2c17', ('#f5d9a4', '#dcae6c'), '#b98148', 'knot'),
                3: WOOD('peach', ('#c86a5a', '#a04a3a', '#6a2a20'), '#4b1c10', ('#ffd8c0', '#f0a888'), '#c87a5a', 'bands'),
                4: WOOD('cypress', ('#b8905a', '#8a6a3a', '#5a4424'), '#3a2a16', ('#f6e4b8', '#e0c48a'), '#b89a5a', 'knot'),
                5: WOOD('sandalwood', ('#8a5a3a', '#6a4028', '#4a2a18'), '#2a160a', ('#f0c898', '#d0a068'), '#a06a3a', 'sprout')}),
    dict(n=3, key='knight', head=knight_head, torso=knight_torso, tool='battle', weight=1.25,
         pal={'normal': KNIGHT, 'rage': rage_of(KNIGHT, metal='#8a8f9c', metalHi='#d4a890', tabard='#8e1f1a', tabardHi='#c8303a', plume='#ff8a1f',
                                               eye='#ffe45a', glow='#ff3a00', steel=('#fff0a0', '#ff5a1f'))},
         portraitBg=('#e4ecf8', '#98b0d8'),
         scene=dict(sky=[(0, '#5aa8e0'), (0.45, '#a8d8f0'), (0.62, '#e8f0e0'), (1, '#e8f0e0')], sun=('#fffae8', '#fff0b8'), sunAt=(860, 640),
                    ridges=['#a8b8c8', '#98a8b8', '#8a9a8a'], meadow=('#9ac46a', '#76a048'), clearing=('#c8c0b0', '#a8a090', '#8a8270', '#7a7262'),
                    frame=[SC.pine(70, 1420, 820, 300, '#3f7a44', '#2c5a33', True, 11), f'<rect x="180" y="1010" width="30" height="330" fill="#6e4426" stroke="{OUT}" stroke-width="5"/>'
                           f'<path d="M210,1020 L330,1040 L322,1160 L210,1150 Z" fill="#2f55a8" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/><path d="M250,1080 l20,-20 l20,20 l-20,40 Z" fill="#f2c14e" stroke="{OUT}" stroke-width="4"/>',
                           SC.pine(900, 1330, 420, 200, '#3f7a44', '#2c5a33', True, 14)],
                    bush='#4f8a3e', flowers=['#ffffff', '#ffd35a', '#d8342a', '#a8c8ff'], fg=('#a8a094', '#8a8276', '#6a6258', '#5a5248'), smoothTop=True,
                    fgProps=''.join(f'<rect x="{x}" y="{y}" width="120" height="60" rx="10" fill="#b8b0a0" stroke="{OUT}" stroke-width="4"/>' for x, y in ((40, 140), (180, 150), (330, 136), (480, 146), (630, 140), (780, 150), (920, 138), (110, 240), (260, 246), (410, 236), (560, 250), (710, 240), (860, 248)))
                    + f'<path d="M720,330 q20,-50 80,-50 q60,0 80,50 Z" fill="#e8c870" stroke="{OUT}" stroke-width="5"/><path d="M740,310 h120 M760,290 h80" stroke="#c8a040" stroke-width="4"/>',
                    stone='#9a928a', blades=['#6fae45', '#86c150', '#5e9a3c'], cloud=('#ffffff', '#e4eef6', '#cddbe8'),
                    bird='bird', birdCol=('#8a8a96', '#6a6a78', '#f29b38'), leaf='#86c150'),
         woods={1: WOOD('oak', ('#a4703f', '#7d5230', '#5a3820'), '#4a2c17', ('#f5d9a4', '#dcae6c'), '#b98148', 'knot'),
                2: WOOD('ash', ('#c8b89a', '#a8987a', '#7a6a54'), '#4a3e30', ('#f8ecd0', '#e8d4a8'), '#c8ac78', 'bands'),
                3: WOOD('elm', ('#8a6a4a', '#6a5038', '#4a3624'), '#2e2016', ('#ecd0a0', '#d4ac70'), '#a8804a', 'knot'),
                4: WOOD('yew', ('#b4603a', '#8a4428', '#5a2a18'), '#3a1a0c', ('#f8c890', '#e89a60'), '#c8683a', 'bands'),
                5: WOOD('beech', ('#a8a098', '#888078', '#5e5850'), '#3a3630', ('#f4dcb8', '#e0bc8a'), '#b8946a', 'moss')}),
    dict(n=4, key='snowman', head=snowman_head, torso=snowman_torso, tool='ice', weight=1.15,
         pal={'normal': SNOW, 'rage': rage_of(SNOW, shade='#8ab8e0', eye='#9fe8ff', glow='#2a8aff', shirt='#2a5ab8', shirtHi='#6a9ae8', glove='#2a5ab8',
                                             accent='#2a5ab8', steel=('#ffffff', '#3a9ae8'), edge='#e8fcff', rageGlow='#6ad0ff', wrap='#2a5ab8')},
         portraitBg=('#f0f8ff', '#a8c8e8'),
         scene=dict(sky=[(0, '#8ab4d8'), (0.45, '#c8dcec'), (0.62, '#eef4f8'), (1, '#eef4f8')], sun=('#fffcf0', '#f0f4ff'), sunAt=(760, 720), stars=False,
                    ridges=['#dce8f4', '#eef4fa', '#ffffff'], meadow=('#f4f8fc', '#d8e6f2'), clearing=('#c8dcec', '#a8c4dc', '#8aa8c4', '#ffffff'),
                    frame=[snow_fir(70, 1420, 820, 360, '#3f7a6a', '#28584c', 11), snow_fir(210, 1330, 520, 250, '#4a8a78', '#306658', 13), snow_fir(880, 1320, 480, 230, '#3f7a6a', '#28584c', 14)],
                    bush='#e4eef8', flowers=['#ffffff', '#d8342a', '#bfe8ff', '#ffffff'], fg=('#ffffff', '#e8f0f8', '#c8d8e8', '#a8bcd0'), smoothTop=True,
                    fgProps=''.join(f'<path d="M{x},{y} l8,40 l8,-40 Z" fill="#dff4ff" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>' for x, y in ((60, 84), (200, 80), (420, 86), (640, 82), (880, 84), (1000, 80)))
                    + f'<path d="M600,260 q40,-70 110,-40 q40,20 20,60 Z" fill="#ffffff" stroke="{OUT}" stroke-width="5"/><path d="M300,200 l10,20 m-10,0 l10,-20 M305,196 v28" stroke="#a8c8e8" stroke-width="4"/>',
                    stone='#a8b4c0', blades=['#ffffff', '#e8f0f8', '#c8dce8'], tuft=0.7, cloud=('#f4f6f8', '#c8d0d8', '#a8b4c0'),
                    bird='bird', birdCol=('#d8542a', '#7a5a48', '#f2c14e'), leaf='#ffffff'),
         woods={1: WOOD('spruce', ('#8a6a4a', '#6a4e34', '#4a3422'), '#2e2016', ('#f4e0b0', '#e0c084'), '#b8925a', 'snow'),
                2: WOOD('frosted birch', ('#fbf6ea', '#e4dccb', '#bfb4a0'), '#2e2520', ('#f6e3bd', '#e2c48f'), '#c49a62', 'birch'),
                3: WOOD('larch', ('#b0704a', '#8a5034', '#5a3220'), '#3a1e10', ('#f8d4a8', '#e8ac78'), '#c8804a', 'snow'),
                4: WOOD('fir', ('#7a6a5a', '#5a4e42', '#3e342a'), '#241e18', ('#f0e0c0', '#dcc498'), '#a8926a', 'knot'),
                5: WOOD('pine', ('#a07850', '#7d5a38', '#5a3e24'), '#3a2614', ('#f8e4b4', '#e8c890'), '#c09a60', 'snow')}),
    dict(n=5, key='cowgirl', head=cowgirl_head, torso=cowgirl_torso, tool='ranch', weight=1.0,
         pal={'normal': COWGIRL, 'rage': rage_of(COWGIRL, shirt='#8e1f1a', shirtHi='#e8b888', arm='#8e1f1a', hat='#6a3a1a', hatHi='#8a5028', vest='#6a3a1a')},
         portraitBg=('#fff0d8', '#f2b878'),
         scene=dict(sky=[(0, '#f0a860'), (0.45, '#f8d090'), (0.62, '#fce8b8'), (1, '#fce8b8')], sun=('#fff8d8', '#ffc870'), sunAt=(540, 880), sunR=110,
                    ridges=['#c8704a', '#b05a3a', '#c8a060'], meadow=('#e0b878', '#c8985a'), clearing=('#e8c48a', '#d8a868', '#b88a4a', '#b88a4a'),
                    frame=[cactus(90, 1440, 600, '#6aa04a', 1), cactus(250, 1360, 300, '#7ab05a', 2), cactus(940, 1360, 420, '#6aa04a', 3)],
                    bush='#9aa04a', flowers=['#f2c14e', '#d8342a', '#ffffff', '#f08a4a'], fg=('#e8c080', '#d0a060', '#b08048', '#8a5a30'), smoothTop=True,
                    fgProps=(f'<path d="M180,230 q-4,-40 30,-44 q30,0 34,30 q-10,26 -34,24 q-26,0 -30,-10 Z" fill="#f4ecd8" stroke="{OUT}" stroke-width="4"/><circle cx="205" cy="205" r="7" fill="{OUT}"/><circle cx="228" cy="205" r="7" fill="{OUT}"/>'
                             f'<path d="M190,190 q-30,-20 -40,-6 M236,190 q30,-20 40,-6" stroke="#f4ecd8" stroke-width="8" fill="none" stroke-linecap="round"/>'
                             + cactus(800, 300, 200, '#7ab05a', 5) + ''.join(f'<ellipse cx="{x}" cy="{y}" rx="14" ry="6" fill="#b08048"/>' for x, y in ((400, 200), (520, 260), (660, 180), (920, 400)))),
                    stone='#c89a6a', blades=['#c8b060', '#d8c070', '#a89848'], cloud=('#fff4e4', '#f8d8b8', '#f0c0a0'),
                    bird='bird', birdCol=('#4a3a30', '#2e2420', '#e8b8a0'), leaf='#c8b060'),
         woods={1: WOOD('mesquite', ('#8a5a3a', '#6a4028', '#4a2a18'), '#2a160a', ('#f0c898', '#d89a60'), '#b06a3a', 'knot'),
                2: WOOD('cottonwood', ('#b8aa94', '#988a74', '#6a5e4e'), '#3e362c', ('#f8ecd4', '#e8d4ac'), '#c4ac80', 'bands'),
                3: WOOD('juniper', ('#b4704a', '#8a5034', '#5a3020'), '#3a1a0e', ('#f8d0b0', '#e8a484'), '#c86a4a', 'bands'),
                4: WOOD('hickory', ('#9a7a5a', '#7a5c40', '#54402c'), '#33261a', ('#f4dcb0', '#dcb880'), '#b08a58', 'knot'),
                5: WOOD('pinyon', ('#a08060', '#806044', '#5a422e'), '#3a2a1a', ('#f8e0b4', '#e4c08a'), '#b89464', 'sprout')}),
    dict(n=6, key='shadowlord', head=shadow_head, torso=shadow_torso, tool='dread', weight=1.3,
         pal={'normal': SHADOW, 'rage': rage_of(SHADOW, eye='#7affa0', glow='#1aff6a', edge='#b8ffd0', steel=('#4a6a58', '#0a1a10'), rageGlow='#5aff8a',
                                               cloak='#1a3a2a', metal='#3a4a44', metalHi='#6a8a7a', gold='#7affa0')},
         portraitBg=('#b8a8d8', '#4a3a6a'),
         scene=dict(sky=[(0, '#1a1432'), (0.45, '#3a2e5a'), (0.62, '#6a5a7a'), (1, '#6a5a7a')], sun=('#f4f0e0', '#b8b0d8'), sunAt=(780, 560), sunR=110, stars=True,
                    ridges=['#3a3050', '#4a3e58', '#4a4a4a'], meadow=('#5a5a48', '#3e4034'), clearing=('#7a6a6a', '#5a4e50', '#4a3e40', '#8a7a7a'),
                    frame=[dead_tree(90, 1440, 760, '#2a2230', 11), dead_tree(930, 1380, 520, '#2a2230', 12)],
                    bush='#4a3a4a', flowers=['#b86aff', '#8a6aa8', '#d8c8f0', '#6a4a8a'], fg=('#5a4a5a', '#423642', '#2e242e', '#1e161e'),
                    fgProps=''.join(f'<path d="M{x},{y} q-2,-20 8,-22 q10,2 8,22 Z" fill="#b86aff" stroke="{OUT}" stroke-width="3"/><ellipse cx="{x+8}" cy="{y-16}" rx="16" ry="8" fill="#c88aff" stroke="{OUT}" stroke-width="3"/><circle cx="{x+8}" cy="{y-14}" r="30" fill="#b86aff" opacity="0.15"/>' for x, y in ((160, 220), (720, 260), (900, 200), (420, 330)))
                    + f'<path d="M560,130 L580,60 L640,56 L660,130 Z" fill="#6a6470" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/><path d="M596,80 h28 M610,70 v40" stroke="#3a3440" stroke-width="6"/>',
                    stone='#6a6470', blades=['#5a4a5a', '#6a5870', '#3e3242'], cloud=('#8a82a8', '#4a4266', '#3a3256'),
                    bird='bat', birdCol=('#2a2230', '#1a141e', '#ff5a3a'), leaf='#6a5870'),
         woods={1: WOOD('bog oak', ('#4a3a34', '#342824', '#201816'), '#0e0a08', ('#c8a880', '#9a7a58'), '#7a5a40', 'knot'),
                2: WOOD('blackthorn', ('#3a3038', '#2a2228', '#1a1418'), '#0a080a', ('#e0c0a0', '#b89070'), '#8a6a50', 'bands'),
                3: WOOD('rowan', ('#7a5a5a', '#5a4040', '#3a2828'), '#201414', ('#f0c8b0', '#d09a80'), '#a86a5a', 'knot'),
                4: WOOD('hawthorn', ('#6a5a4a', '#4a3e34', '#2e2620'), '#1a1410', ('#e8d0a8', '#c8a878'), '#9a7a54', 'moss'),
                5: WOOD('yew', ('#7a4a3a', '#5a3428', '#3a2018'), '#1e100a', ('#f0b890', '#d08a60'), '#a85a3a', 'sprout')}),
]

if __name__ == '__main__':
    only = set(int(a) for a in sys.argv[1:])
    for ch in CHARACTERS:
        if only and ch['n'] not in only:
            continue
        write_chopper(ch); write_scenery(ch); write_logs(ch); write_portraits(ch); write_skeletons(ch); write_config(ch)
        print(f'character{ch["n"]} ({ch["key"]}) ok')
