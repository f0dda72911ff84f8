import os
import sys, math, random; sys.path.insert(0,os.path.dirname(os.path.abspath(__file__)))
from common import *
A='logs_c1'
W,H=400,140
KINDS={
 1:dict(name='oak',bark=('#a4703f','#7d5230','#5a3820'),groove='#4a2c17',grain=('#f5d9a4','#dcae6c'),ring='#b98148',extra='knot'),
 2:dict(name='birch',bark=('#fbf6ea','#e4dccb','#bfb4a0'),groove='#2e2520',grain=('#f6e3bd','#e2c48f'),ring='#c49a62',extra='birch'),
 3:dict(name='cherry',bark=('#b5583a','#8f3f28','#642819'),groove='#4b1c10',grain=('#f7c9a0','#e39b6c'),ring='#bf6e45',extra='bands'),
 4:dict(name='mossy',bark=('#8c6a45','#6a4e31','#4a3520'),groove='#36261a',grain=('#eed7a6','#d4b274'),ring='#ab8450',extra='moss'),
 5:dict(name='walnut',bark=('#6f4b33','#533624','#3a2416'),groove='#25160d',grain=('#e9c690','#c99a5e'),ring='#9a6a3a',extra='sprout'),
}
def end_grain(cx,cy,rx,ry,k,gid):
    r=[f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="url(#{gid})" stroke="{OUT}" stroke-width="6"/>']
    for i,f in enumerate((0.78,0.58,0.4,0.22)):
        r.append(f'<ellipse cx="{cx+1.5*i*0.3:.1f}" cy="{cy+i*0.8:.1f}" rx="{rx*f:.1f}" ry="{ry*f:.1f}" fill="none" stroke="{k["ring"]}" stroke-width="{3.2-0.4*i:.1f}" opacity="0.85"/>')
    r.append(f'<circle cx="{cx+1}" cy="{cy+2}" r="{max(2.5,rx*0.09):.1f}" fill="{k["ring"]}"/>')
    # a drying crack from heart to rim
    r.append(f'<path d="M{cx+2},{cy+2} L{cx+rx*0.35:.1f},{cy-ry*0.2:.1f} L{cx+rx*0.6:.1f},{cy-ry*0.55:.1f}" fill="none" stroke="{k["groove"]}" stroke-width="2.5" stroke-linecap="round" opacity="0.7"/>')
    # bark rim
    r.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx-4}" ry="{ry-4}" fill="none" stroke="{k["bark"][1]}" stroke-width="6" opacity="0.9"/>')
    return ''.join(r)
def full_log(i):
    k=KINDS[i]; rnd=random.Random(i*97)
    top,bot=16,124; x0,x1=16,370
    defs=(lin(f'b{i}',[(0,k['bark'][0]),(0.42,k['bark'][1]),(1,k['bark'][2])])
          +rad(f'g{i}',[(0,k['grain'][0]),(1,k['grain'][1])])
          +f'<clipPath id="c{i}"><path d="M{x0+10},{top} L{x1},{top} L{x1},{bot} L{x0+10},{bot} Q{x0-8},{(top+bot)/2} {x0+10},{top} Z"/></clipPath>')
    body=[f'<path d="M{x0+10},{top} L{x1},{top} L{x1},{bot} L{x0+10},{bot} Q{x0-8},{(top+bot)/2} {x0+10},{top} Z" fill="url(#b{i})"/>']
    g=[]
    # bark grooves along the log, wavy, varied
    for n in range(9):
        y=top+10+n*12+rnd.uniform(-3,3)
        segs=[]; x=x0-10
        d=f'M{x:.1f},{y:.1f}'
        while x<x1+10:
            nx=x+rnd.uniform(30,60); cy=y+rnd.uniform(-5,5)
            d+=f' Q{(x+nx)/2:.1f},{cy:.1f} {nx:.1f},{y+rnd.uniform(-2,2):.1f}'; x=nx
        op=0.55 if k['extra']!='birch' else 0.0
        g.append(f'<path d="{d}" fill="none" stroke="{k["groove"]}" stroke-width="{rnd.uniform(2,4):.1f}" stroke-linecap="round" opacity="{op}"/>')
    if k['extra']=='birch':
        for n in range(26):
            x=rnd.uniform(x0,x1-20); y=rnd.uniform(top+6,bot-8); l=rnd.uniform(10,34)
            g.append(f'<path d="M{x:.1f},{y:.1f} q{l/2:.1f},{rnd.uniform(-3,3):.1f} {l:.1f},0" stroke="{k["groove"]}" stroke-width="{rnd.uniform(3,6):.1f}" stroke-linecap="round" fill="none"/>')
        for n in range(5):
            x=rnd.uniform(x0+20,x1-40)
            g.append(f'<path d="M{x:.1f},{top} q8,{(bot-top)/2} 0,{bot-top}" stroke="#9c8f7a" stroke-width="3" fill="none" opacity="0.6"/>')
    if k['extra']=='bands':
        for n in range(7):
            y=top+8+n*15
            g.append(f'<path d="M{x0-10},{y} L{x1+10},{y+rnd.uniform(-2,2):.1f}" stroke="#d98a66" stroke-width="3" opacity="0.5"/>')
    if k['extra'] in ('knot','sprout','bands'):
        for (kx,ky) in ((120+rnd.uniform(-20,20),64),(285+rnd.uniform(-15,15),86)):
            g.append(f'<ellipse cx="{kx:.1f}" cy="{ky}" rx="17" ry="10" fill="{k["bark"][2]}" stroke="{k["groove"]}" stroke-width="3"/>'
                     f'<ellipse cx="{kx:.1f}" cy="{ky}" rx="8" ry="4.5" fill="{k["groove"]}"/>')
    if k['extra']=='moss':
        d=f'M{x0},{top+14}'
        x=x0
        while x<x1:
            nx=x+rnd.uniform(18,34); d+=f' Q{(x+nx)/2:.1f},{top-8+rnd.uniform(-3,3):.1f} {nx:.1f},{top+rnd.uniform(2,8):.1f}'; x=nx
        d+=f' L{x1+10},{top+22} Q{(x0+x1)/2},{top+32} {x0},{top+14} Z'
        g.append(f'<path d="{d}" fill="#7fae43" stroke="#4d7a27" stroke-width="3"/>')
        for n in range(14):
            g.append(f'<circle cx="{rnd.uniform(x0+10,x1-10):.1f}" cy="{top+rnd.uniform(2,18):.1f}" r="{rnd.uniform(3,6):.1f}" fill="#a6cf5f"/>')
    # highlight band and shadow band give the roundness
    g.append(f'<rect x="0" y="{top+8}" width="{W}" height="12" fill="#ffffff" opacity="0.16"/>')
    g.append(f'<rect x="0" y="{bot-22}" width="{W}" height="22" fill="#000000" opacity="0.16"/>')
    body.append(f'<g clip-path="url(#c{i})">'+''.join(g)+'</g>')
    body.append(f'<path d="M{x1},{top} L{x0+10},{top} Q{x0-8},{(top+bot)/2} {x0+10},{bot} L{x1},{bot}" fill="none" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>')
    body.append(end_grain(x1,(top+bot)/2,24,(bot-top)/2,k,f'g{i}'))
    if k['extra']=='sprout':
        body.append(f'<path d="M210,{top+2} q-2,-7 2,-11" stroke="#4d7a27" stroke-width="3.5" fill="none" stroke-linecap="round"/>'
                    f'<path d="M212,{top-9} q11,-6 16,1 q-8,7 -16,-1 Z" fill="#8cc152" stroke="{OUT}" stroke-width="2.5"/>'
                    f'<path d="M211,{top-5} q-11,-5 -15,3 q8,5 15,-3 Z" fill="#a6d064" stroke="{OUT}" stroke-width="2.5"/>')
    return defs,''.join(body)
def mix(c,w,f):
    a=[int(c[i:i+2],16) for i in (1,3,5)]; b=[int(w[i:i+2],16) for i in (1,3,5)]
    return '#'+''.join(f'{round(x+(y-x)*f):02x}' for x,y in zip(a,b))
def cut_face(i):
    # the wood an axe has just opened: paler than the weathered end, rings sharp, the split's fibres across it
    k=KINDS[i]; rnd=random.Random(i*131)
    cx,cy,rx,ry=32,70,26,54
    gid=f'f{i}'
    defs=rad(gid,[(0,mix(k['grain'][0],'#ffffff',0.35)),(0.7,mix(k['grain'][0],'#ffffff',0.12)),(1,k['grain'][1])])
    r=[f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{k["bark"][1]}" stroke="{OUT}" stroke-width="6"/>',
       f'<ellipse cx="{cx}" cy="{cy}" rx="{rx-5}" ry="{ry-5}" fill="url(#{gid})"/>']
    ring=mix(k['ring'],'#ffffff',0.2)
    for n,f in enumerate((0.8,0.62,0.45,0.28)):
        r.append(f'<ellipse cx="{cx+0.6*n:.1f}" cy="{cy+1.2*n:.1f}" rx="{(rx-5)*f:.1f}" ry="{(ry-5)*f:.1f}" fill="none" stroke="{ring}" stroke-width="{2.6-0.3*n:.1f}" opacity="0.8"/>')
    r.append(f'<ellipse cx="{cx+2}" cy="{cy+4}" rx="3" ry="5" fill="{ring}"/>')
    for n in range(5):
        y=cy-ry*0.6+n*ry*0.3+rnd.uniform(-4,4); l=rnd.uniform(6,12)
        r.append(f'<path d="M{cx-l*0.5+rnd.uniform(-3,3):.1f},{y:.1f} l{l:.1f},{rnd.uniform(-2,2):.1f}" stroke="{mix(k["grain"][1],"#ffffff",0.5)}" stroke-width="1.6" stroke-linecap="round" opacity="0.9"/>')
    r.append(f'<path d="M{cx-rx*0.45:.1f},{cy-ry*0.62:.1f} Q{cx-rx*0.7:.1f},{cy} {cx-rx*0.42:.1f},{cy+ry*0.6:.1f}" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.45"/>')
    return svg(64,H,''.join(r),defs)
def main():
    pivots={}
    for i in KINDS:
        defs,body=full_log(i)
        for s in range(4):
            # every segment carries the whole drawing and shows its own quarter, so seams line up exactly
            write(A,f'log{i}_seg{s}',svg(100,H,body,defs,vb=f'{s*100} 0 100 {H}'))
        k=KINDS[i]
        write(A,f'log{i}_cut',cut_face(i))
        # the whole log, for menus and previews
        write(A,f'log{i}_whole',svg(W,H,body,defs))
    # splinters
    shapes=['M4,10 L30,3 L44,8 L28,14 Z','M3,8 L22,2 L36,6 L40,12 L18,13 Z','M2,6 L16,1 L26,7 L12,12 Z','M5,9 L20,4 L48,6 L24,13 Z']
    cols=[('#e8c48a','#a0693a'),('#d9a866','#7d5230'),('#f0d5a0','#8a5a36'),('#c99a5b','#6e4426')]
    for n,(d,c) in enumerate(zip(shapes,cols),1):
        write(A,f'splinter{n}',svg(52,16,f'<path d="{d}" fill="{c[0]}" stroke="{OUT}" stroke-width="2.5" stroke-linejoin="round"/><path d="{d}" fill="none" stroke="{c[1]}" stroke-width="1" transform="translate(2,1)" opacity="0.6"/>'))
        # chips of bark
    write(A,'chip_bark',svg(30,24,f'<path d="M3,12 Q6,2 16,3 Q28,5 27,14 Q22,22 10,21 Q2,19 3,12 Z" fill="#7d5230" stroke="{OUT}" stroke-width="2.5"/><path d="M8,10 Q15,7 22,11" stroke="#4a2c17" stroke-width="2" fill="none"/>'))
    manifest(A,1024,{})
    print('logs ok')

if __name__=='__main__':
    main()
