import os
import sys, math, random; sys.path.insert(0,os.path.dirname(os.path.abspath(__file__)))
from common import *
A='scenery_c1'
W,H=1080,1920
def pine(x,base,h,w,col,dark,outline=True,seed=0):
    rnd=random.Random(seed)
    parts=[f'<rect x="{x-w*0.07:.1f}" y="{base-h*0.18:.1f}" width="{w*0.14:.1f}" height="{h*0.2:.1f}" fill="#6e4426" stroke="{OUT}" stroke-width="5"/>']
    tiers=4
    for t in range(tiers):
        ty=base-h*0.15-t*h*0.2; tw=w*(1-t*0.2); th=h*0.38
        d=(f'M{x-tw/2:.1f},{ty:.1f} Q{x-tw*0.2:.1f},{ty-th*0.35:.1f} {x:.1f},{ty-th:.1f} '
           f'Q{x+tw*0.2:.1f},{ty-th*0.35:.1f} {x+tw/2:.1f},{ty:.1f} Q{x:.1f},{ty+th*0.12:.1f} {x-tw/2:.1f},{ty:.1f} Z')
        st=f' stroke="{OUT}" stroke-width="5" stroke-linejoin="round"' if outline else ''
        parts.append(f'<path d="{d}" fill="{col}"{st}/>')
        parts.append(f'<path d="M{x+tw*0.05:.1f},{ty-th*0.8:.1f} Q{x+tw*0.2:.1f},{ty-th*0.3:.1f} {x+tw*0.45:.1f},{ty-2:.1f} Q{x+tw*0.2:.1f},{ty+th*0.05:.1f} {x+tw*0.1:.1f},{ty:.1f} Z" fill="{dark}" opacity="0.55"/>')
    return ''.join(parts)
def ridge(y0,amp,step,seed,fill,stroke=None,h=H):
    rnd=random.Random(seed); d=f'M{-EDGE},{h} L{-EDGE},{y0} L0,{y0}'; x=0
    while x<W:
        nx=x+step*rnd.uniform(0.7,1.3); d+=f' Q{(x+nx)/2:.1f},{y0-amp*rnd.uniform(0.4,1.0):.1f} {nx:.1f},{y0+rnd.uniform(-amp*0.2,amp*0.2):.1f}'; x=nx
    d+=f' L{x+EDGE:.1f},{h} Z'
    st=f' stroke="{stroke}" stroke-width="5" stroke-linejoin="round"' if stroke else ''
    return f'<path d="{d}" fill="{fill}"{st}/>'
SUN=(800,760)
def background(sun=True):
    d=(lin('sky',[(0,'#6fbfe3'),(0.45,'#bfe6ef'),(0.62,'#ffe7b8'),(1,'#ffe7b8')])
       +rad('sun',[(0,'#fff8d8'),(0.25,'#fff1b8',0.95),(1,'#ffd88a',0)])
       +lin('mead',[(0,'#b8d77a'),(1,'#86b552')])
       +lin('path',[(0,'#efdcaa'),(1,'#e2c58a')]))
    b=[f'<rect width="{W}" height="{H}" fill="url(#sky)"/>']
    if sun:
        b+=[f'<circle cx="800" cy="760" r="330" fill="url(#sun)"/>',
            f'<circle cx="800" cy="760" r="92" fill="#fff4c4"/>']
    b+=[ridge(1080,160,260,1,'#c3bfdf'),
       ridge(1110,110,190,2,'#a9b3d6'),
       ridge(1180,70,70,3,'#98c48d'),
       ridge(1240,60,55,4,'#7fb276'),
       f'<rect x="0" y="1290" width="{W}" height="{H-1290}" fill="url(#mead)"/>',
       ridge(1290,26,120,5,'#a6cb6c','#6f9a43')]
    # distant pines on the ridge, small and soft
    rnd=random.Random(9)
    for i in range(16):
        x=rnd.uniform(40,1040); s=rnd.uniform(60,110)
        b.append(pine(x,1250+rnd.uniform(-10,15),s,s*0.55,'#6e9f63','#557f4c',False,i))
    # the clearing the logs fly over: calm, light and low in contrast
    b.append(f'<path d="M0,1470 Q270,1440 540,1452 Q810,1440 1080,1470 L1080,1720 Q540,1760 0,1720 Z" fill="url(#path)"/>')
    b.append(f'<path d="M0,1470 Q270,1440 540,1452 Q810,1440 1080,1470" fill="none" stroke="#c9ad72" stroke-width="5" opacity="0.6"/>')
    for i in range(22):
        x=rnd.uniform(30,1050); y=rnd.uniform(1490,1700)
        b.append(f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{rnd.uniform(6,16):.0f}" ry="{rnd.uniform(3,6):.0f}" fill="#d2b47a" opacity="0.55"/>')
    # framing pines at the sides keep the centre open for the action
    # the big right-hand pine is the separate swaying piece `treetop_sway`
    for (x,base,h,w,s) in ((70,1420,820,360,11),(210,1330,520,250,13),(880,1320,480,230,14)):
        b.append(pine(x,base,h,w,'#4f8a3e','#2f5f2a',True,s))
    # bushes and flowers at the meadow's edge
    for (x,y,r) in ((170,1450,70),(300,1440,50),(800,1445,56),(930,1452,74)):
        b.append(f'<path d="M{x-r},{y} q{r*0.2},{-r*0.9} {r*0.7},{-r*0.6} q{r*0.3},{-r*0.7} {r*0.8},{-r*0.1} q{r*0.5},{-r*0.2} {r*0.5},{r*0.7} Z" fill="#5e9a45" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>')
    for i in range(30):
        x=rnd.uniform(20,1060); y=rnd.uniform(1330,1440)
        c=rnd.choice(['#fff3d6','#ffd35a','#ff9aa8'])
        b.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{rnd.uniform(4,7):.1f}" fill="{c}" stroke="#6f9a43" stroke-width="1.5"/>')
    return svg(W,H,''.join(b),d) if sun else (''.join(b),d)
def foreground():
    d=lin('fg',[(0,'#6fae45'),(0.5,'#4f8a35'),(1,'#335f24')])+rad('stumpTop',[(0,'#f5d9a4'),(1,'#d6a464')])
    rnd=random.Random(21)
    # grass bank with a tufted top edge
    x=0; top=f'M{-EDGE},520 L{-EDGE},90 L0,90'
    while x<W:
        nx=x+rnd.uniform(26,46); top+=f' Q{x+8:.0f},{60-rnd.uniform(10,50):.0f} {(x+nx)/2:.0f},{40+rnd.uniform(-20,10):.0f} Q{nx-6:.0f},{70:.0f} {nx:.0f},{90+rnd.uniform(-10,10):.0f}'; x=nx
    top+=f' L{x+EDGE:.0f},520 Z'
    b=[f'<path d="{top}" fill="url(#fg)" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>']
    for i in range(40):
        x=rnd.uniform(10,1070); y=rnd.uniform(130,500)
        b.append(f'<path d="M{x:.0f},{y:.0f} q-6,-22 -2,-34 M{x:.0f},{y:.0f} q6,-20 12,-28" stroke="#2f5a22" stroke-width="4" fill="none" stroke-linecap="round" opacity="0.6"/>')
    for (x,y,c) in ((120,150,'#ffd35a'),(260,200,'#fff3d6'),(830,170,'#ff9aa8'),(960,210,'#ffd35a'),(690,240,'#fff3d6'),(400,260,'#ff9aa8')):
        b.append(''.join(f'<circle cx="{x+10*math.cos(a):.1f}" cy="{y+10*math.sin(a):.1f}" r="8" fill="{c}" stroke="{OUT}" stroke-width="2.5"/>' for a in [k*math.pi*2/5 for k in range(5)]))
        b.append(f'<circle cx="{x}" cy="{y}" r="6" fill="#f29b38" stroke="{OUT}" stroke-width="2.5"/>')
    for (x,y,r) in ((60,300,40),(1010,320,46),(560,420,34)):
        b.append(f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r*0.7:.0f}" fill="#a9a39a" stroke="{OUT}" stroke-width="5"/><ellipse cx="{x-r*0.3:.0f}" cy="{y-r*0.25:.0f}" rx="{r*0.35:.0f}" ry="{r*0.2:.0f}" fill="#d6d1c8"/>')
    return svg(W,520,''.join(b),d)
def ground_grass():
    rnd=random.Random(31); b=[]
    for i in range(70):
        x=rnd.uniform(0,1080); h=rnd.uniform(60,150); c=rnd.choice(['#6fae45','#86c150','#5e9a3c'])
        lean=rnd.uniform(-30,30)
        b.append(f'<path d="M{x-10:.0f},180 Q{x-4+lean*0.3:.0f},{180-h*0.6:.0f} {x+lean:.0f},{180-h:.0f} Q{x+6+lean*0.3:.0f},{180-h*0.5:.0f} {x+12:.0f},180 Z" fill="{c}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>')
    for (x,c) in ((150,'#ffd35a'),(420,'#ff9aa8'),(700,'#fff3d6'),(930,'#ffd35a')):
        b.append(f'<path d="M{x},180 q-4,-60 4,-100" stroke="#3f7a2a" stroke-width="4" fill="none"/><circle cx="{x+4}" cy="78" r="12" fill="{c}" stroke="{OUT}" stroke-width="3"/><circle cx="{x+4}" cy="78" r="5" fill="#f29b38"/>')
    return svg(1080,180,''.join(b))
def cloud(w,h,seed):
    rnd=random.Random(seed); b=[]
    d=lin('cl',[(0,'#ffffff'),(1,'#e4eef6')])
    bumps=[(w*0.25,h*0.62,h*0.3),(w*0.45,h*0.46,h*0.36),(w*0.68,h*0.52,h*0.32),(w*0.82,h*0.66,h*0.22),(w*0.14,h*0.72,h*0.18)]
    body=''.join(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.0f}"/>' for x,y,r in bumps)+f'<rect x="{w*0.1:.0f}" y="{h*0.6:.0f}" width="{w*0.8:.0f}" height="{h*0.3:.0f}" rx="{h*0.15:.0f}"/>'
    b.append(f'<g fill="{OUT}" transform="translate(0,0)" stroke="{OUT}" stroke-width="10">{body}</g><g fill="url(#cl)">{body}</g>')
    b.append(f'<path d="M{w*0.2:.0f},{h*0.86:.0f} L{w*0.85:.0f},{h*0.86:.0f}" stroke="#cddbe8" stroke-width="8" stroke-linecap="round"/>')
    return svg(w,h,''.join(b),d)
def bird(up):
    wing=(f'M40,34 Q24,{8 if up else 50} 4,{14 if up else 44} Q24,{24 if up else 40} 40,38 Z', f'M50,34 Q66,{8 if up else 50} 86,{14 if up else 44} Q66,{24 if up else 40} 50,38 Z')
    b=(f'<path d="{wing[0]}" fill="#5a4a6a" stroke="{OUT}" stroke-width="3.5" stroke-linejoin="round"/><path d="{wing[1]}" fill="#5a4a6a" stroke="{OUT}" stroke-width="3.5" stroke-linejoin="round"/>'
       f'<ellipse cx="45" cy="38" rx="13" ry="9" fill="#6d5c80" stroke="{OUT}" stroke-width="3.5"/><path d="M57,36 l8,2 l-8,3 Z" fill="#f29b38" stroke="{OUT}" stroke-width="2"/>')
    return svg(90,60,b)
def treetop():
    return svg(400,1000,pine(200,996,860,380,'#4f8a3e','#2f5f2a',True,12))
def main():
    write(A,'background',background())
    write(A,'sun_cover',sun_cover(W,H,*background(False),*SUN)[0])
    write(A,'foreground',foreground())
    write(A,'ground_grass',ground_grass())
    write(A,'cloud_big',cloud(420,200,1)); write(A,'cloud_small',cloud(260,130,2))
    write(A,'bird_up',bird(True)); write(A,'bird_down',bird(False))
    write(A,'treetop_sway',treetop())
    write(A,'leaf',svg(40,30,f'<path d="M4,15 Q14,0 36,8 Q28,28 4,15 Z" fill="#86c150" stroke="{OUT}" stroke-width="2.5"/><path d="M6,15 Q20,12 34,9" stroke="#4f8a35" stroke-width="2" fill="none"/>'))
    manifest(A,2048,{"foreground":{"pivot":[0.5,1.0]},"ground_grass":{"pivot":[0.5,0.0]},"treetop_sway":{"pivot":[0.5,0.0]}})
    print('scenery ok')

if __name__=='__main__':
    main()
