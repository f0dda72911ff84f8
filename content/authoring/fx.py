import os
import sys, math, random; sys.path.insert(0,os.path.dirname(os.path.abspath(__file__)))
from common import *
A='fx'
# --- TNT barrel and TNT crate ---
def tnt_barrel():
    d=lin('br',[(0,'#ff6a4a'),(0.45,'#e03a26'),(1,'#9c1f14')],0,0,0,1)+lin('rim',[(0,'#d9dee2'),(1,'#7d8890')],0,0,0,1)
    b=(f'<path d="M30,20 Q10,70 30,120 L270,120 Q290,70 270,20 Z" fill="url(#br)" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>'
       f'<rect x="20" y="14" width="260" height="16" rx="6" fill="url(#rim)" stroke="{OUT}" stroke-width="5"/>'
       f'<rect x="20" y="110" width="260" height="16" rx="6" fill="url(#rim)" stroke="{OUT}" stroke-width="5"/>'
       f'<path d="M80,30 v80 M220,30 v80" stroke="#7a170e" stroke-width="4"/>'
       f'<rect x="92" y="44" width="116" height="52" rx="8" fill="#fff3d6" stroke="{OUT}" stroke-width="4"/>'
       + text(150,86,'TNT',42,'#e03a26',OUT,6) +
       f'<path d="M150,14 q10,-10 24,-6" stroke="{OUT}" stroke-width="5" fill="none" stroke-linecap="round"/>'
       f'<circle cx="178" cy="8" r="6" fill="#ffd35a" stroke="#ff7a00" stroke-width="3"/>')
    return svg(300,140,b,d)
def tnt_crate():
    d=lin('cr',[(0,'#d39a5a'),(1,'#a06a35')],0,0,0,1)
    sticks=''.join(f'<rect x="{x}" y="-6" width="30" height="40" rx="8" fill="#e03a26" stroke="{OUT}" stroke-width="4"/><path d="M{x+15},-6 q4,-10 12,-10" stroke="{OUT}" stroke-width="3" fill="none"/>' for x in (70,110,150,190))
    b=(f'<g transform="translate(0,20)">{sticks}</g>'
       f'<rect x="20" y="36" width="260" height="96" rx="10" fill="url(#cr)" stroke="{OUT}" stroke-width="6"/>'
       f'<path d="M20,60 h260 M20,108 h260" stroke="#7d4e24" stroke-width="5"/>'
       f'<path d="M30,44 L270,124 M270,44 L30,124" stroke="#8a5a30" stroke-width="7" opacity="0.55"/>'
       f'<rect x="96" y="64" width="108" height="40" rx="8" fill="#2b1a10" stroke="#ffd35a" stroke-width="3"/>'
       + text(150,96,'TNT',34,'#ffd35a','#2b1a10',2) +
       ''.join(f'<circle cx="{x}" cy="{y}" r="4" fill="#5a3820"/>' for x in (32,268) for y in (48,120)))
    return svg(300,140,b,d)
write(A,'tnt1',tnt_barrel()); write(A,'tnt2',tnt_crate())
# --- explosion frames: flash, fireball growing, smoke breaking up ---
def star(cx,cy,r1,r2,n,rot=0):
    pts=[]
    for i in range(2*n):
        a=math.pi*i/n+rot; r=r1 if i%2==0 else r2
        pts.append(f'{cx+r*math.cos(a):.1f},{cy+r*math.sin(a):.1f}')
    return 'M'+' L'.join(pts)+' Z'
def boom(k):
    t=k/5.0; rnd=random.Random(k)
    d=(rad('fb',[(0,'#fffbe0'),(0.35,'#ffd35a'),(0.7,'#ff8a1f'),(1,'#e03a26')])
       +rad('sm',[(0,'#8a7a70'),(1,'#4a3a32')]))
    b=[]
    if k<4:
        r=60+30*k
        b.append(f'<path d="{star(200,200,r*1.15,r*0.7,11,k*0.3)}" fill="#ffd35a" stroke="{OUT}" stroke-width="6" stroke-linejoin="round" opacity="{1-0.15*k:.2f}"/>')
        b.append(f'<path d="{star(200,200,r*0.85,r*0.55,9,k*0.5+0.2)}" fill="url(#fb)" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>')
    if k>=2:
        for i in range(7):
            a=i*2*math.pi/7+k; rr=50+26*(k-2)
            x=200+rr*math.cos(a); y=200+rr*math.sin(a)-12*(k-2)
            s=48-4*(k-2)
            b.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{s}" fill="url(#sm)" stroke="{OUT}" stroke-width="5" opacity="{max(0.25,1-0.22*(k-2)):.2f}"/>')
    if k==0:
        b.append(f'<circle cx="200" cy="200" r="60" fill="#ffffff"/>')
    # flying debris: barrel staves and sparks
    for i in range(8):
        a=i*math.pi/4+0.3; rr=40+28*k
        x=200+rr*math.cos(a); y=200+rr*math.sin(a)
        if k<5:
            b.append(f'<rect x="{x-10:.1f}" y="{y-5:.1f}" width="22" height="10" rx="3" fill="#c0392b" stroke="{OUT}" stroke-width="3" transform="rotate({a*57+k*30:.0f} {x:.1f} {y:.1f})"/>')
    return svg(400,400,''.join(b),d)
for k in range(6): write(A,f'boom_{k}',boom(k))
# --- fire strips (rage: orange; god: blue-gold) ---
def flames(w,h,cols,seed,tall=False):
    rnd=random.Random(seed)
    d=lin('f0',[(0,cols[0]),(0.5,cols[1]),(1,cols[2])],0,1,0,0)+lin('f1',[(0,cols[2],0.0),(1,cols[2],0.9)],0,0,0,1)
    b=[f'<rect x="0" y="{h*0.55:.0f}" width="{w}" height="{h*0.45+1:.0f}" fill="url(#f1)"/>']
    for layer,(fill,sc,op) in enumerate((( 'url(#f0)',1.0,0.95),(cols[1],0.72,0.9),(cols[0] if not tall else '#fff3b0',0.45,0.95))):
        x=-20; dpath=f'M-20,{h}'
        while x<w+20:
            fw=rnd.uniform(120,200)*(1.7 if tall else 1.0); fh=h*sc*rnd.uniform(0.55,1.0)*(1.0 if not tall else rnd.uniform(0.8,1.0))
            lean=rnd.uniform(-25,25)
            dpath+=f' C{x+fw*0.05:.1f},{h-fh*0.45:.1f} {x+fw*0.45:.1f},{h-fh*0.6:.1f} {x+fw*0.5+lean:.1f},{h-fh:.1f} C{x+fw*0.62:.1f},{h-fh*0.55:.1f} {x+fw*0.98:.1f},{h-fh*0.45:.1f} {x+fw:.1f},{h-fh*0.12:.1f}'
            x+=fw*rnd.uniform(0.45,0.6)
        dpath+=f' L{w+20},{h} Z'
        stroke=f' stroke="{OUT}" stroke-width="5" stroke-linejoin="round"' if layer==0 else ''
        b.append(f'<path d="{dpath}" fill="{fill}" opacity="{op}"{stroke}/>')
    for i in range(14):
        x=rnd.uniform(20,w-20); y=rnd.uniform(h*0.05,h*0.6); r=rnd.uniform(3,7)
        b.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{cols[0]}" opacity="0.85"/>')
    return svg(w,h,''.join(b),d)
RAGE=('#fff3a0','#ff9a1f','#e0301e'); GOD=('#fffbe6','#7fd8ff','#6a3cff')
GODRISE=('#ffd35a','#ff8a3c','#b03cff')
for f in (0,1):
    write(A,f'fire_strip_{f}',flames(1080,300,RAGE,10+f))
    write(A,f'god_fire_strip_{f}',flames(1080,300,GOD,20+f))
    write(A,f'god_fire_rise_{f}',flames(1080,860,GODRISE,30+f,True))
# ember spark for particles
write(A,'ember',svg(32,32,'<circle cx="16" cy="16" r="14" fill="url(#e)"/>',rad('e',[(0,'#ffffff'),(0.3,'#ffd35a'),(1,'#ff7a00',0)])))
manifest(A,2048,{f'fire_strip_{f}':{"pivot":[0.5,0.0]} for f in (0,1)} | {f'god_fire_strip_{f}':{"pivot":[0.5,0.0]} for f in (0,1)} | {f'god_fire_rise_{f}':{"pivot":[0.5,0.0]} for f in (0,1)})
print('fx ok')
