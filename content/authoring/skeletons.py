# Writes the skeletons under skeletons/: the chopper (normal and rage), the TNT explosion and the scenery loops.
# The chopper is animated the way an animator thinks about a chop: the axe's path (grip position and angle) and
# the body are keyed as a few poses with eases; both arms then follow the handle by two-bone IK, sampled densely,
# so the hands never leave the axe whatever the poses do.
import json, math, os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'skeletons')

# Part sizes and pivots as drawn in art/chopper_c1 (design px, pivot normalised with y up).
PARTS = {'torso': (240, 300, .5, .06), 'head': (200, 232, .5, .05), 'upper_arm': (80, 160, .5, .92),
         'lower_arm': (74, 150, .5, .90), 'hand': (80, 80, .5, .88), 'leg': (110, 280, .5, .95),
         'axe': (190, 480, .39, .14)}
UPPER, LOWER, GRIP = 142.0, 126.0, 30.0     # shoulder-elbow, elbow-wrist, wrist-grip
SHOULDER = {'back': (-90.0, 248.0), 'front': (90.0, 248.0)}
HIP = {'back': (-45.0, 12.0), 'front': (45.0, 12.0)}
LEG = 266.0                                  # hip joint to the sole
AXE_IN_HAND = -90.0                          # the handle crosses a fist at right angles to the forearm
BACK_HAND_ON_HANDLE = -44.0                  # the back hand closes below the front one, near the knob
BLADE = (98.0, 290.0)                        # the middle of the blade's edge in the axe's frame
HIPS = (-400.0, 196.0)                       # the origin is the strike point on the log path
BEND = {'front': -1, 'back': -1}             # which way each elbow folds
WRIST = {'front': 6.0, 'back': -6.0}         # the fists' slight bend at the wrist
ORDER = ['leg_back', 'upper_arm_back', 'lower_arm_back', 'hand_back', 'leg_front', 'torso', 'head', 'axe',
         'upper_arm_front', 'lower_arm_front', 'hand_front']
DEPTH = {'axe': 0.6, 'upper_arm_front': 0.6, 'lower_arm_front': 0.6, 'hand_front': 0.6}


def rot(a, x, y):
    r = math.radians(a)
    return (x * math.cos(r) - y * math.sin(r), x * math.sin(r) + y * math.cos(r))


def add(p, q):
    return (p[0] + q[0], p[1] + q[1])


def r4(v):
    return round(v, 3) if abs(v) > 1e-6 else 0


def ease(kind, t):
    if kind == 'in':      # accelerating: the heavy fall of the axe
        return t * t * t
    if kind == 'out':     # decelerating: lifts and settles
        return 1 - (1 - t) ** 3
    if kind == 'inout':
        return 3 * t * t - 2 * t * t * t
    return t


def blend(a, b, u):
    return {k: a[k] + (b[k] - a[k]) * u for k in a}


class Track:
    """Poses at times with the ease used on the way into each; evaluated anywhere."""

    def __init__(self, keys):
        self.keys = keys   # [(time, pose dict, ease into it)]

    def at(self, t):
        k = self.keys
        if t <= k[0][0]:
            return dict(k[0][1])
        for (t0, p0, _), (t1, p1, e) in zip(k, k[1:]):
            if t <= t1:
                return blend(p0, p1, ease(e, (t - t0) / (t1 - t0)))
        return dict(k[-1][1])


def ik(shoulder, target, bend):
    """World rotations (0 = hanging down) of upper and lower arm reaching the wrist target."""
    dx, dy = target[0] - shoulder[0], target[1] - shoulder[1]
    d = max(abs(UPPER - LOWER) + 1, min(UPPER + LOWER - 0.01, math.hypot(dx, dy)))
    reach = math.hypot(dx, dy)
    if reach > UPPER + LOWER + 1:
        raise SystemExit(f'arm cannot reach: {reach:.1f} > {UPPER + LOWER} from {shoulder} to {target}')
    phi = math.degrees(math.atan2(dy, dx))
    a = math.degrees(math.acos((UPPER * UPPER + d * d - LOWER * LOWER) / (2 * UPPER * d)))
    up = phi + bend * a
    elbow = add(shoulder, rot(up, UPPER, 0))
    low = math.degrees(math.atan2(target[1] - elbow[1], target[0] - elbow[0]))
    return up + 90, low + 90


def norm(a):
    while a > 180:
        a -= 360
    while a <= -180:
        a += 360
    return a


def solve(p):
    """Local bone values of the whole figure for one pose p (axe grip and angle relative to the hips)."""
    hips = (HIPS[0] + p['hx'], HIPS[1] + p['hy'])
    out = {'hips': (p['hx'], p['hy']), 'torso': p['torso'], 'head': p['head'] - 0}
    grip = add(hips, (p['gx'], p['gy']))
    axe = p['axe']
    hands = {}
    for side in ('front', 'back'):
        s = add(hips, rot(p['torso'], *SHOULDER[side]))
        g = grip if side == 'front' else add(grip, rot(axe, 0, BACK_HAND_ON_HANDLE))
        # The fist follows the forearm; the wrist target depends on the fist's angle, so settle it in a few rounds.
        hand = axe - AXE_IN_HAND
        for _ in range(6):
            wrist = add(g, rot(hand, 0, GRIP))
            up, low = ik(s, wrist, BEND[side])
            hand = low + WRIST[side]
        out['upper_arm_' + side] = norm(up - p['torso'])
        out['lower_arm_' + side] = norm(low - up)
        out['hand_' + side] = WRIST[side]
        hands[side] = hand
    # The handle turns in the front fist; its grip point never moves off the hand.
    out['axe'] = norm(axe - hands['front'])
    for side in ('back', 'front'):
        joint = add((p['hx'], p['hy']), HIP[side])
        foot = (HIP[side][0] + p.get('f' + side[0], 0), HIP[side][1] - LEG)
        v = (foot[0] - joint[0], foot[1] - joint[1])
        out['leg_' + side] = (norm(math.degrees(math.atan2(v[1], v[0])) + 90), math.hypot(*v) / LEG)
    out['blade'] = add(grip, rot(axe, *BLADE))
    return out


def figure(mode):
    fierce = mode == 'rage'
    P = lambda **k: dict(dict(hx=0, hy=0, torso=0, head=0, gx=150, gy=130, axe=-14, fb=0, ff=0), **k)
    ready = P()
    # Idle: slow breath, the axe rising and falling with the chest. Rage: quick, heavy huffing, the whole body
    # pumping, shoulders high.
    if not fierce:
        idle_len, breath = 1.6, P(hy=-5, torso=1.5, head=-2.5, gy=122, axe=-11)
        idle = Track([(0, ready, 'lin'), (idle_len / 2, breath, 'inout'), (idle_len, ready, 'inout')])
        idle2_len = 2.4
        look = P(head=9, torso=-2, gx=160, gy=170, axe=6)
        heft = P(hy=-8, head=4, torso=1, gx=150, gy=112, axe=-20)
        idle2 = Track([(0, ready, 'lin'), (0.5, look, 'inout'), (1.3, look, 'lin'), (1.7, heft, 'inout'),
                       (2.0, P(hy=2, gy=136), 'out'), (idle2_len, ready, 'inout')])
    else:
        ready = P(hy=-6, torso=-3, head=-4, gx=160, gy=140, axe=-20)
        idle_len = 0.8
        huff = P(hy=-16, torso=-7, head=-9, gx=165, gy=124, axe=-26)
        idle = Track([(0, ready, 'lin'), (0.3, huff, 'out'), (idle_len, ready, 'inout')])
        idle2_len = 1.6
        shake1 = P(hy=-10, torso=4, head=10, gx=150, gy=210, axe=10)
        shake2 = P(hy=-10, torso=-4, head=-8, gx=168, gy=200, axe=-4)
        idle2 = Track([(0, ready, 'lin'), (0.25, shake1, 'out'), (0.4, shake2, 'inout'), (0.55, shake1, 'inout'),
                       (0.7, shake2, 'inout'), (1.0, P(hy=-14, torso=-6, head=-6, gx=160, gy=130, axe=-22), 'inout'),
                       (idle2_len, ready, 'inout')])
    # The swing: lift overhead and lean back (anticipation), fall through the side with growing speed, bite into
    # the log, hold on the impact (the freeze pose), then wrench the axe free and come back to the ready pose.
    k = 1.0 if not fierce else 1.25
    wind = P(hx=-6, hy=8 * k, torso=8 * k, head=10 * k, gx=0, gy=488, axe=34 * k)
    side = P(hx=4, hy=-4, torso=-8, head=-4, gx=190, gy=330, axe=-48)
    strike_t, die_t, late_t = 0.15, 0.21, 0.30
    # The grip that puts the blade's edge on the origin at the strike angle.
    sa = -128.0
    blade = rot(sa, *BLADE)
    hx, hy = 6, -22 * k
    strike = P(hx=hx, hy=hy, torso=-20 * k, head=-12 * k, gx=-blade[0] - HIPS[0] - hx, gy=-blade[1] - HIPS[1] - hy,
               axe=sa, ff=4)
    bite = dict(strike, hy=strike['hy'] - 6 * k, torso=strike['torso'] - 4 * k, head=strike['head'] - 5, axe=sa - 3,
                gy=strike['gy'] - 4)
    hold = dict(strike, hy=strike['hy'] - 3, torso=strike['torso'] - 2, axe=sa - 1.5)
    pull = P(hx=0, hy=-6, torso=-12, head=-6, gx=strike['gx'] + 8, gy=strike['gy'] + 30, axe=-86)
    lift = P(hy=4, torso=-2, head=2, gx=150, gy=150, axe=-24)
    # The hands lift out past the front shoulder on the way up, so the arm comes down the side it went up.
    back = P(hx=-3, hy=4 * k, torso=4 * k, head=4 * k, gx=175, gy=330, axe=0)
    keys = [(0, ready, 'lin'), (0.045, back, 'inout'), (0.09, wind, 'out'), (0.125, side, 'in'), (strike_t, strike, 'lin'),
            (0.18, bite, 'out'), (0.24, hold, 'inout')]
    if fierce:  # the rage chop shudders on impact
        keys += [(0.265, dict(hold, hx=hold['hx'] + 5, torso=hold['torso'] - 3), 'inout'),
                 (0.29, dict(hold, hx=hold['hx'] - 3, torso=hold['torso'] + 1), 'inout')]
    keys += [(0.32, pull, 'inout'), (0.45, lift, 'out'), (0.6, ready, 'inout')]
    swing = Track(keys)
    return ready, {'idle': (idle, idle_len), 'idle2': (idle2, idle2_len), 'swing': (swing, 0.6)}, \
        {'strike': strike_t, 'freeze': die_t, 'late': late_t}, strike


def chopper(mode, skel='character1', atlas='chopper_c1', weight=1.0):
    # weight stretches the idles of a heavier chopper; the swing keeps its timing, which the play is tuned to
    ready, anims, events, strike = figure(mode)
    anims = {k: ((Track([(t * weight, p, e) for t, p, e in tr.keys]), n * weight) if k != 'swing' else (tr, n))
             for k, (tr, n) in anims.items()}
    check = solve(strike)['blade']
    assert abs(check[0]) < 1 and abs(check[1]) < 1, check
    setup = solve(ready)
    bones = [{'name': 'root'} if mode == 'normal' else {'name': 'root', 'scaleX': 1.06, 'scaleY': 1.06}]

    def bone(name, parent, x, y):
        b = {'name': name, 'parent': parent, 'x': r4(x), 'y': r4(y)}
        v = setup.get(name)
        if isinstance(v, tuple) and name.startswith('leg'):
            b['rotation'] = r4(v[0])
            b['scaleY'] = r4(v[1])
        elif isinstance(v, float) or isinstance(v, int):
            b['rotation'] = r4(v)
        bones.append(b)
    bone('hips', 'root', HIPS[0] + setup['hips'][0], HIPS[1] + setup['hips'][1])
    for side in ('back', 'front'):
        bone('leg_' + side, 'hips', *HIP[side])
    bone('torso', 'hips', 0, 0)
    bone('head', 'torso', 0, 262)
    for side in ('back', 'front'):
        bone('upper_arm_' + side, 'torso', *SHOULDER[side])
        bone('lower_arm_' + side, 'upper_arm_' + side, 0, -UPPER)
        bone('hand_' + side, 'lower_arm_' + side, 0, -LOWER)
    bone('axe', 'hand_front', 0, -GRIP)
    slots, atts = [], {}
    for s in ORDER:
        part = s.replace('_back', '').replace('_front', '')
        w, h, px, py = PARTS[part]
        slot = {'name': s, 'bone': s, 'attachment': s}
        if s in DEPTH:
            slot['depth'] = DEPTH[s]
        slots.append(slot)
        atts[s] = {s: {'region': f'{mode}_{s}', 'x': r4((0.5 - px) * w), 'y': r4((0.5 - py) * h), 'width': w,
                       'height': h}}
    animations = {}
    for name, (track, length) in anims.items():
        # Keys every 1/30 s, every 1/60 s in the swing and every 1/240 s while the axe falls, so the linear
        # steps between keys stay within a few pixels of the solved pose.
        times, t = [], 0.0
        while t < length - 1e-9:
            times.append(t)
            fast = name == 'swing' and t < 0.2
            t += 1 / 240 if fast else 1 / 60 if name == 'swing' else 1 / 30
        times.append(length)
        tl = {}
        for t in times:
            v = solve(track.at(t))
            for b, val in v.items():
                if b == 'blade':
                    continue
                tl.setdefault(b, []).append((round(t, 4), val))
        bt = {}

        def unwrap(values):
            # Keys interpolate linearly, so a turn across +-180 must not become a spin the long way round.
            out = []
            for v in values:
                if out:
                    while v - out[-1] > 180:
                        v -= 360
                    while v - out[-1] < -180:
                        v += 360
                out.append(v)
            return out
        for b, keys in tl.items():
            base = setup[b]
            if b == 'hips':
                bt[b] = {'translate': [{'time': t, 'x': r4(v[0] - base[0]), 'y': r4(v[1] - base[1])} for t, v in keys]}
            elif b.startswith('leg'):
                vals = unwrap([norm(v[0] - base[0]) for t, v in keys])
                bt[b] = {'rotate': [{'time': t, 'value': r4(a)} for (t, v), a in zip(keys, vals)],
                         'scale': [{'time': t, 'x': 1, 'y': r4(v[1] / base[1])} for t, v in keys]}
            else:
                vals = unwrap([norm(v - base) for t, v in keys])
                bt[b] = {'rotate': [{'time': t, 'value': r4(a)} for (t, v), a in zip(keys, vals)]}
        anim = {'duration': length, 'bones': bt}
        if name == 'swing':
            anim['events'] = [{'time': t, 'name': e} for e, t in sorted(events.items(), key=lambda x: x[1])]
        if mode == 'rage' and name.startswith('idle'):
            # The rage axe glows: its slot pulses between full and a hot, dimmer tint.
            anim['slots'] = {'axe': {'color': [{'time': 0, 'color': 'ffffffff'},
                                               {'time': length / 2, 'color': 'ffd8b8ff'},
                                               {'time': length, 'color': 'ffffffff'}]}}
        animations[name] = anim
    doc = {'format': 1, 'name': f'{skel}_{mode}', 'atlas': atlas, 'bones': bones, 'slots': slots,
           'attachments': atts, 'events': {e: {} for e in events}, 'animations': animations}
    return doc


def dump(v, ind=0):
    """JSON with every flat object or list (a key, a bone, a colour) on one line, so the files read and diff."""
    flat = lambda x: not isinstance(x, (dict, list)) or (isinstance(x, list) and all(
        not isinstance(y, (dict, list)) for y in x))
    pad, inner = ' ' * ind, ' ' * (ind + 2)
    if isinstance(v, dict):
        if all(flat(x) for x in v.values()):
            return json.dumps(v, separators=(', ', ': '))
        return '{\n' + ',\n'.join(f'{inner}{json.dumps(k)}: {dump(x, ind + 2)}' for k, x in v.items()) + f'\n{pad}}}'
    if isinstance(v, list):
        if all(flat(x) for x in v):
            return json.dumps(v, separators=(', ', ': '))
        return '[\n' + ',\n'.join(inner + dump(x, ind + 2) for x in v) + f'\n{pad}]'
    return json.dumps(v)


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(dump(doc) + '\n')


def one_part(name, atlas, region, w, h, pivot, animations, extra_attachments=(), setup=True):
    """A skeleton of one bone at the region's pivot and one slot showing the region (or its frames)."""
    atts = {region: {'x': r4((0.5 - pivot[0]) * w), 'y': r4((0.5 - pivot[1]) * h), 'width': w, 'height': h}}
    for other in extra_attachments:
        atts[other] = dict(atts[region])
    return {'format': 1, 'name': name, 'atlas': atlas, 'bones': [{'name': 'root'}, {'name': 'part', 'parent': 'root'}],
            'slots': [dict({'name': 'part', 'bone': 'part'}, **({'attachment': region} if setup else {}))],
            'attachments': {'part': atts}, 'animations': animations}


def sampled(length, fn, step=1 / 30):
    """Keys of one timeline sampled from fn(t) -> dict of key values, closing exactly at length."""
    n = max(1, round(length / step))
    return [dict({'time': round(length * i / n, 4)}, **{k: r4(v) for k, v in fn(length * i / n).items()})
            for i in range(n + 1)]


def wave(t, length, cycles=1, phase=0.0):
    return math.sin(2 * math.pi * (cycles * t / length + phase))


def scenery(atlas='scenery_c1', folder='scenery'):
    docs = {}
    # Clouds drift to and fro and breathe; the second loop is a slow puff. Both end where they start, so the
    # looping object can chain them in any order.
    for name, w, h, reach in (('cloud_big', 420, 200, 36), ('cloud_small', 260, 130, 52)):
        drift, puff = 12.0, 6.0
        docs[f'{folder}/{name}.json'] = one_part(name, atlas, name, w, h, (0.5, 0.5), {
            'drift': {'duration': drift, 'bones': {'part': {
                'translate': sampled(drift, lambda t: {'x': reach * wave(t, drift), 'y': 4 * wave(t, drift, 2)}, 0.25),
                'scale': sampled(drift, lambda t: {'x': 1 + 0.015 * wave(t, drift, 3), 'y': 1 - 0.015 * wave(t, drift, 3)},
                                 0.25)}}},
            'drift_puff': {'duration': puff, 'bones': {'part': {
                'translate': sampled(puff, lambda t: {'x': 0.25 * reach * wave(t, puff), 'y': 0}, 0.25),
                'scale': sampled(puff, lambda t: {'x': 1 + 0.06 * (1 - math.cos(2 * math.pi * t / puff)) / 2,
                                                  'y': 1 + 0.08 * (1 - math.cos(2 * math.pi * t / puff)) / 2}, 0.25)}}}})
    # The bird: wing frames switch while it circles a small loop; the glide holds the wings out and sinks and rises.
    flap, glide = 2.4, 3.0
    frames = []
    t = 0.0
    while t < flap - 1e-6:
        frames.append({'time': round(t, 4), 'name': 'bird_down' if len(frames) % 2 else 'bird_up'})
        t += 0.15
    frames.append({'time': flap, 'name': 'bird_up'})  # the loop's last instant shows its first frame
    docs[f'{folder}/bird.json'] = one_part('bird', atlas, 'bird_up', 90, 60, (0.5, 0.5), {
        'flap': {'duration': flap, 'bones': {'part': {
            'translate': sampled(flap, lambda t: {'x': 60 * wave(t, flap), 'y': 18 * wave(t, flap, 2) + 6 * wave(t, 0.3)}),
            'rotate': sampled(flap, lambda t: {'value': -6 * math.cos(2 * math.pi * t / flap)})}},
            'slots': {'part': {'attachment': frames}}},
        'glide': {'duration': glide, 'bones': {'part': {
            'translate': sampled(glide, lambda t: {'x': 30 * wave(t, glide), 'y': -22 * math.sin(math.pi * t / glide) ** 2}),
            'rotate': sampled(glide, lambda t: {'value': 8 * wave(t, glide)})}},
            'slots': {'part': {'attachment': [{'time': 0, 'name': 'bird_up'}]}}}}, extra_attachments=('bird_down',))
    # The big pine turns about the foot of its trunk: a slow sway, and a gust that bends it over and lets it
    # spring back.
    sway, gust = 4.0, 3.0

    def gusting(t):
        u = t / gust
        return {'value': -4.0 * math.exp(-3.5 * u) * math.sin(math.pi * 2.5 * u) * (1 - u) * 1.6}
    docs[f'{folder}/pine.json'] = one_part('pine', atlas, 'treetop_sway', 400, 1000, (0.5, 0.0), {
        'sway': {'duration': sway, 'bones': {'part': {
            'rotate': sampled(sway, lambda t: {'value': 1.4 * wave(t, sway)}, 0.1),
            'scale': sampled(sway, lambda t: {'x': 1 + 0.01 * wave(t, sway, 2, 0.25), 'y': 1}, 0.1)}}},
        'sway_gust': {'duration': gust, 'bones': {'part': {'rotate': sampled(gust, gusting, 0.05)}}}})
    # The ground grass squashes and springs at each strike; where it sits comes from the scene's hop curve.
    hop = 0.4

    def springing(t):
        u = t / hop
        k = math.exp(-4 * u) * math.cos(2 * math.pi * 1.75 * u) * (1 - u)
        return {'x': 1 + 0.05 * k, 'y': 1 - 0.22 * k}
    docs[f'{folder}/ground_grass.json'] = one_part('ground_grass', atlas, 'ground_grass', 1080, 180, (0.5, 0.0), {
        'idle': {'duration': 2.0, 'bones': {'part': {'scale': sampled(2.0, lambda t: {
            'x': 1, 'y': 1 + 0.03 * wave(t, 2.0)}, 0.1)}}},
        'hop': {'duration': hop, 'bones': {'part': {'scale': sampled(hop, springing, 1 / 60)}}}})
    return docs


def effects():
    docs = {}
    # Fires: the two drawings alternate and the flames stretch; the second loop flares up.
    for name, region in (('fire_strip', 'fire_strip'), ('god_fire_strip', 'god_fire_strip'),
                         ('god_fire_rise', 'god_fire_rise')):
        h = 860 if region == 'god_fire_rise' else 300
        burn, flare = 0.8, 1.2

        def frames(length, step):
            out, t = [], 0.0
            while t < length - 1e-6:
                out.append({'time': round(t, 4), 'name': f'{region}_{len(out) % 2}'})
                t += step
            return out + [{'time': length, 'name': f'{region}_0'}]
        docs[f'fx/{name}.json'] = one_part(name, 'fx', f'{region}_0', 1080, h, (0.5, 0.0), {
            'burn': {'duration': burn, 'bones': {'part': {'scale': sampled(burn, lambda t: {
                'x': 1, 'y': 1 + 0.06 * wave(t, burn, 2) + 0.03 * wave(t, burn, 5)}, 1 / 30)}},
                'slots': {'part': {'attachment': frames(burn, 0.1)}}},
            'flare': {'duration': flare, 'bones': {'part': {'scale': sampled(flare, lambda t: {
                'x': 1, 'y': 1 + 0.22 * math.sin(math.pi * t / flare) ** 2 + 0.04 * wave(t, flare, 6)}, 1 / 30)}},
                'slots': {'part': {'attachment': frames(flare, 0.08)}}}}, extra_attachments=(f'{region}_1',))
    # The explosion: a white flash, the fireball growing through its drawings into smoke that rises and fades;
    # it ends with nothing shown, so the barrel can go back to the pool at its end.
    boom = 0.7
    ball = {'x': 0, 'y': 0, 'width': 400, 'height': 400}
    doc = {'format': 1, 'name': 'tnt_boom', 'atlas': 'fx',
           'bones': [{'name': 'root'}, {'name': 'flash', 'parent': 'root'}, {'name': 'ball', 'parent': 'root'}],
           'slots': [{'name': 'flash', 'bone': 'flash'}, {'name': 'ball', 'bone': 'ball'}],
           'attachments': {'flash': {'boom_0': dict(ball)}, 'ball': {f'boom_{k}': dict(ball) for k in range(6)}},
           'animations': {'boom': {'duration': boom,
                                   'bones': {
                                       'flash': {'scale': [{'time': 0, 'x': 0.5, 'y': 0.5, 'curve': [0.1, 0.8, 0.3, 1]},
                                                           {'time': 0.12, 'x': 1.9, 'y': 1.9}]},
                                       'ball': {'scale': [{'time': 0, 'x': 0.45, 'y': 0.45, 'curve': [0.15, 0.9, 0.35, 1]},
                                                          {'time': 0.16, 'x': 1.1, 'y': 1.1},
                                                          {'time': boom, 'x': 1.35, 'y': 1.35}],
                                                'translate': [{'time': 0.2, 'x': 0, 'y': 0, 'curve': [0.4, 0, 0.7, 1]},
                                                              {'time': boom, 'x': 0, 'y': 70}]}},
                                   'slots': {
                                       'flash': {'attachment': [{'time': 0, 'name': 'boom_0'}, {'time': 0.12, 'name': None}],
                                                 'color': [{'time': 0, 'color': 'ffffffff'}, {'time': 0.12, 'color': 'ffffff00'}]},
                                       'ball': {'attachment': [{'time': 0, 'name': 'boom_0'}, {'time': 0.04, 'name': 'boom_1'},
                                                               {'time': 0.1, 'name': 'boom_2'}, {'time': 0.18, 'name': 'boom_3'},
                                                               {'time': 0.28, 'name': 'boom_4'}, {'time': 0.4, 'name': 'boom_5'},
                                                               {'time': boom, 'name': None}],
                                                'color': [{'time': 0.4, 'color': 'ffffffff'},
                                                          {'time': boom, 'color': 'ffffff00'}]}}}}}
    docs['fx/tnt_boom.json'] = doc
    return docs


if __name__ == '__main__':
    for mode in ('normal', 'rage'):
        write(f'character1_{mode}.json', chopper(mode))
    for rel, doc in {**scenery(), **effects()}.items():
        write(rel, doc)
    print('skeletons ok')
